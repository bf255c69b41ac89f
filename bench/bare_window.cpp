// bare-window ADDRESS [PROFILE]: the yardstick. The same web view in a window of the same size, and nothing else. With
// a profile's name it keeps cookies and a cache on disk, as Kestrovin does.

#include <QApplication>
#include <QWebEngineProfile>
#include <QWebEngineView>

int main(int count, char** arguments) {
    const QApplication application{count, arguments};
    QWebEngineView view;
    if (count > 2) view.setPage(new QWebEnginePage(new QWebEngineProfile(arguments[2]), &view));
    view.resize(1280, 840);
    view.load(QUrl{arguments[1]});
    view.show();
    return QApplication::exec();
}
