#pragma once
// Where boxes and dialogs go. A box parented to the main window opens under an
// always-on-top window of the program (the image map, the document list, the
// FTP client) and the program looks frozen: each one belongs to the window
// that is active when it opens.

class QObject;
class QWidget;

namespace tavrel {

// The active window of the program (never a pop-up menu), else `fallback`.
QWidget *dialogParent(QWidget *fallback);

// Watches every dialog the program shows (feature dialogs are made once,
// parented to the main window): when it opens while another of the program's
// windows is active it is placed over that window; a modal one also over any
// always-on-top window of the program. Installed once, owned by `owner`.
void keepDialogsOverActiveWindow(QObject *owner);

} // namespace tavrel
