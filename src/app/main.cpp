// The program's entry point. The main window grows with the shell; for now
// it opens the data directory it is started in and shows an empty frame.
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QStatusBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kamvel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Платежные поручения"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Платежные поручения"));
    window.setCentralWidget(new QMdiArea(&window));
    window.statusBar()->showMessage(QStringLiteral("Каталог данных: %1").arg(QDir::currentPath()));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
