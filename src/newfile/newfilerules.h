#pragma once
// Rules of the new-file dialog, the models and the open-documents list, as
// plain functions. The kinds and messages are data (":/data/newfile/kinds.json").

#include "core/textcodec.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

struct NewDocumentKind;

namespace newfile {

// Items of the icon list `type`, in their order.
const QStringList &typeItems();
// The item that opens the page wizard instead of creating documents.
QString wizardItem();
// The new-document kind an item of `type` creates; none for the wizard or an unknown item.
const NewDocumentKind *kindForTypeItem(const QString &item);

struct ModelKind
{
    QString kind;         // caption in `mtype` and the "Enregistrer comme modèle" menus
    QString model;        // model name of the new-documents table
    QString savedMessage; // shown after saving a document as this model
};
const QList<ModelKind> &modelKinds();
const ModelKind *modelKind(const QString &kind);

// "<data folder>/Tavrel/modele"
QString modelsFolder();
// "asp.mtv", "script.mtv": the model name lower-cased + ".mtv".
QString modelFileName(const QString &modelName);
QString modelPath(const QString &modelName);
// The built-in skeleton of a model name; empty when it has none.
QString builtInSkeleton(const QString &modelName);

struct ModelText
{
    QString text;
    TextFormat format; // the model file's encoding and line ends (no BOM), else UTF-8 with LF
    QString error;     // French message when the model exists but cannot be read
};
// The text a new document of this model starts with and how it is written
// back: the model file when it exists and can be read, otherwise the
// built-in skeleton.
ModelText initialText(const NewDocumentKind &kind);

// Writes a model file in `format` (the folder is not created); the French
// error, or nothing. Text the format cannot hold is written in UTF-8.
std::optional<QString> writeModel(const QString &modelName, const QByteArray &utf8, const TextFormat &format);

// Word shown after the number of open documents; `previous` for no row.
QString documentsWord(int rows, const QString &previous);

// Geometry of the open-documents window.
inline constexpr QSize kListMinimumSize{200, 250};
struct ListLayout
{
    QRect list;
    int buttonsLeft;
};
ListLayout listLayout(QSize window, QPoint listTopLeft);

} // namespace newfile
} // namespace tavrel
