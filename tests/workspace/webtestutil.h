#pragma once
// Reading a page shown by a web view, for the preview tests.

#include <QDeadlineTimer>
#include <QImage>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

inline QVariant evaluate(QWebEngineView *view, const QString &script)
{
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    QDeadlineTimer deadline(30000);
    while (!done && !deadline.hasExpired())
        QTest::qWait(10);
    return result;
}

inline QString bodyText(QWebEngineView *view)
{
    return evaluate(view, QStringLiteral("document.body ? document.body.innerText : ''")).toString().trimmed();
}

// Waits until the view has painted something dark (text) and returns what it shows.
inline QImage waitForPaintedText(QWebEngineView *view)
{
    QDeadlineTimer deadline(30000);
    QImage image;
    while (!deadline.hasExpired()) {
        image = view->grab().toImage();
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                if (qGray(image.pixel(x, y)) < 64)
                    return image;
        QTest::qWait(20);
    }
    return {};
}
