/*
 * Answers the new-file dialog's and the models' questions from one JSON resource and from the
 * model files on disk. data() parses the resource on first call and keeps it, and the accessors
 * below hand out references into that one copy. A model name maps to a lower-cased ".mtv" file in
 * the models folder: initialText reads it when a document starts, and writeModel writes it back.
 * Both fall back on the built-in kinds.
 */
#include "newfile/newfilerules.h"

#include "documents/documentfile.h"
#include "documents/filekinds.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace tavrel::newfile {

namespace {

struct Data
{
    QStringList type;
    QString wizard;
    QList<ModelKind> models;
};

const Data &data()
{
    // Built once by the lambda as a function-local static. When the resource cannot be opened, the
    // lists stay empty.
    static const Data d = [] {
        Data out;
        QFile file(QStringLiteral(":/data/newfile/kinds.json"));
        if (!file.open(QIODevice::ReadOnly))
            return out;
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        for (const QJsonValue &v : root.value(QLatin1String("type")).toArray())
            out.type << v.toString();
        out.wizard = root.value(QLatin1String("wizard")).toString();
        for (const QJsonValue &v : root.value(QLatin1String("models")).toArray()) {
            const QJsonObject o = v.toObject();
            out.models.append({o.value(QLatin1String("kind")).toString(), o.value(QLatin1String("model")).toString(),
                               o.value(QLatin1String("saved")).toString()});
        }
        return out;
    }();
    return d;
}

} // namespace

const QStringList &typeItems()
{
    return data().type;
}

QString wizardItem()
{
    return data().wizard;
}

const NewDocumentKind *kindForTypeItem(const QString &item)
{
    // An empty item returns nothing before any caption or the wizard item is compared.
    if (item.isEmpty() || item == wizardItem())
        return nullptr;
    // The menu captions carry blanks for alignment; "ASP" is the "   Asp" command.
    for (const NewDocumentKind &k : newDocumentKinds())
        if (k.caption.trimmed().compare(item, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

const QList<ModelKind> &modelKinds()
{
    return data().models;
}

const ModelKind *modelKind(const QString &kind)
{
    for (const ModelKind &m : modelKinds())
        if (m.kind == kind)
            return &m;
    return nullptr;
}

QString modelsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tavrel/modele");
}

QString modelFileName(const QString &modelName)
{
    return modelName.toLower() + QStringLiteral(".mtv");
}

QString modelPath(const QString &modelName)
{
    return modelsFolder() + QLatin1Char('/') + modelFileName(modelName);
}

QString builtInSkeleton(const QString &modelName)
{
    const NewDocumentKind *k = newDocumentKindByModel(modelName);
    return k ? k->initialText : QString();
}

ModelText initialText(const NewDocumentKind &kind)
{
    if (kind.modelName.isEmpty())
        return {kind.initialText, TextFormat(), {}};
    // There are three outcomes. Missing falls back silently on the skeleton, Ok uses the file, and
    // any other status also falls back but carries the load error to the caller.
    const LoadResult r = loadOwnTextFile(modelPath(kind.modelName));
    if (r.status == LoadResult::Missing)
        return {kind.initialText, TextFormat(), {}};
    if (r.status == LoadResult::Ok) {
        // As the new-document commands do: models are written without a BOM.
        TextFormat format = r.format;
        format.bom = false;
        return {QString::fromUtf8(r.utf8), format, {}};
    }
    return {kind.initialText, TextFormat(), r.error};
}

std::optional<QString> writeModel(const QString &modelName, const QByteArray &utf8, const TextFormat &format)
{
    const QString path = modelPath(modelName);
    // The folder is checked, not created: without it nothing is written, and the message names the
    // folder.
    if (!QFileInfo(modelsFolder()).isDir())
        return QStringLiteral("Le dossier des modèles %1 n'existe pas : le modèle n'a pas été enregistré.")
            .arg(modelsFolder());
    SaveResult r = saveTextFile(path, utf8, format);
    // When the format cannot hold the text, the model is written again with a default TextFormat
    // instead of failing.
    if (r.status == SaveResult::Unencodable)
        r = saveTextFile(path, utf8, TextFormat());
    if (r.status != SaveResult::Ok)
        return r.error.isEmpty() ? QStringLiteral("Le modèle %1 n'a pas pu être enregistré.").arg(path) : r.error;
    return std::nullopt;
}

QString documentsWord(int rows, const QString &previous)
{
    // For example, 1 gives the singular and 3 the plural, while 0 or a negative count keeps the
    // previous word.
    if (rows == 1)
        return QStringLiteral(" document ouvert");
    if (rows > 1)
        return QStringLiteral(" documents ouverts");
    return previous;
}

ListLayout listLayout(QSize window, QPoint listTopLeft)
{
    const int width = qMax(window.width(), kListMinimumSize.width());
    const int height = qMax(window.height(), kListMinimumSize.height());
    // Example: a 150×200 window with the list corner at (8, 40) is raised to the 200×250 minimum.
    // The list is then 95×178 (200 − 105, 250 − 40 − 32), and the buttons start at x = 8 + 95 + 5
    // = 108.
    const QRect list(listTopLeft, QSize(width - 105, height - listTopLeft.y() - 32));
    return {list, list.x() + list.width() + 5};
}

} // namespace tavrel::newfile
