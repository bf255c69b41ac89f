// The yardstick: the same web view in a window of the same size, and nothing else.

#include <QApplication>
#include <QWebEngineView>

int main(int count, char** arguments) {
    const QApplication application{count, arguments};
    QWebEngineView view;
    view.setWindowTitle("Kestrovin");
    view.resize(1280, 840);
    view.load(QUrl{arguments[1]});
    view.show();
    return QApplication::exec();
}
