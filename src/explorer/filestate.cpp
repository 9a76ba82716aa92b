/*
 * Maps each version-control state to how the lists show it: a text colour, a one-letter mark and
 * the words read after the name. None gives an invalid QColor and empty strings, so callers add
 * nothing for it.
 */
#include "explorer/filestate.h"

namespace tavrel::explorer {

QColor fileStateColour(FileState state)
{
    switch (state) {
    case FileState::Modified: return QColor(0xB3, 0x5A, 0x00);
    case FileState::New: return QColor(0x1E, 0x7B, 0x1E);
    case FileState::Ignored: return QColor(0x80, 0x80, 0x80);
    case FileState::None: break;
    }
    // A default-constructed QColor is invalid, which callers can test with isValid.
    return QColor();
}

QString fileStateMark(FileState state)
{
    switch (state) {
    case FileState::Modified: return QStringLiteral("M");
    case FileState::New: return QStringLiteral("N");
    case FileState::Ignored: return QStringLiteral("I");
    case FileState::None: break;
    }
    return QString();
}

QString fileStateWords(FileState state)
{
    switch (state) {
    case FileState::Modified: return QStringLiteral("modifié");
    case FileState::New: return QStringLiteral("nouveau");
    case FileState::Ignored: return QStringLiteral("ignoré");
    case FileState::None: break;
    }
    return QString();
}

} // namespace tavrel::explorer
