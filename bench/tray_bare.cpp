// The smallest Widgets program with a tray icon and a menu: the baseline that
// bench/run-startup-bench measures the notifier's start-up and idle costs against.

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    // Drawn rather than loaded, so that no image plug-in is needed for the baseline.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0, 120, 200));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(1, 1, 14, 14);
    }

    QMenu menu;
    menu.addAction(QStringLiteral("Exit"), &app, &QCoreApplication::quit);

    QSystemTrayIcon tray{QIcon(picture)};
    tray.setToolTip(QStringLiteral("tray_bare"));
    tray.setContextMenu(&menu);
    tray.show();
    return QApplication::exec();
}
