#pragma once
// The numbered documents of the main window. Numbers run from 1 and are never
// reused; a closed document's slot is freed but its number stays spent.

#include <QString>

#include <map>

class QTabWidget;
class QWidget;

namespace tavrel {

class Editor;

struct DocumentSlot
{
    int number = 0;
    QString path;                    // full path or untitled name
    QString kind;                    // "Html", "Php", … (status panel 3)
    QWidget *outerTab = nullptr;     // ongletsDocuments
    QTabWidget *inner = nullptr;     // pagesDocuments
    QWidget *editTab = nullptr;      // ongletsEdition
    Editor *editor = nullptr;        // editeurs
    QWidget *previewTab = nullptr;   // ongletsApercu
};

class DocumentTable
{
public:
    static constexpr int kDocumentLimit = 500000;

    int documentCount() const { return m_count; }
    // Takes the next number; false (counter unchanged) when it would reach the limit.
    bool takeNumber();
    // Only for tests: puts the counter near the limit.
    void setDocumentCountForTest(int n) { m_count = n; }

    DocumentSlot &add(int number)
    {
        DocumentSlot slot;
        slot.number = number;
        return m_slots[number] = slot;
    }
    void remove(int number) { m_slots.erase(number); }
    DocumentSlot *find(int number);
    const std::map<int, DocumentSlot> &all() const { return m_slots; }

    // First open document bearing exactly this path, or 0.
    int findOpen(const QString &path, bool lastMatch = false) const;

private:
    int m_count = 0;
    std::map<int, DocumentSlot> m_slots;
};

} // namespace tavrel
