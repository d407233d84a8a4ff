// Draws the tray icons, the menu logo and the menu item pictures into this folder.
// Build and run once when a picture changes:
//   g++ -std=c++20 -fPIC make-pictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make-pictures
//   QT_QPA_PLATFORM=offscreen /tmp/make-pictures resources/shell

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

QString gDir;

QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void Save(const QImage &image, const QString &name)
{
    image.save(gDir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The tray icon: a filled disc with a white "Z", optionally with a ring of another colour.
QImage TrayIcon(const QColor &fill, const QColor &ring = Qt::transparent, bool crossed = false)
{
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(ring.alpha() ? QPen(ring, 2) : QPen(fill.darker(130), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("Z"));
    if (crossed) {
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
    }
    return image;
}

QImage Logo()
{
    QImage image = Blank(123, 35);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(252, 96, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 4, 27, 27));
    QFont z(QStringLiteral("DejaVu Sans"));
    z.setPixelSize(18);
    z.setBold(true);
    p.setFont(z);
    p.setPen(Qt::white);
    p.drawText(QRect(2, 4, 27, 27), Qt::AlignCenter, QStringLiteral("Z"));
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(16);
    name.setBold(true);
    p.setFont(name);
    p.setPen(QColor(91, 89, 88));
    p.drawText(QRect(35, 1, 88, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zentrio"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(10);
    p.setFont(sub);
    p.setPen(QColor(102, 102, 102));
    p.drawText(QRect(36, 20, 87, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Notifier"));
    return image;
}

// A menu picture: a rounded square with a symbol; the selected form is orange.
QImage MenuPicture(const QString &symbol, bool selected)
{
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(selected ? QColor(252, 96, 0) : QColor(120, 120, 120));
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, symbol);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    gDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();

    const QColor orange(252, 96, 0);
    Save(TrayIcon(orange), QStringLiteral("default"));
    Save(TrayIcon(QColor(150, 150, 150), Qt::transparent, true), QStringLiteral("disconnected"));
    Save(TrayIcon(QColor(200, 20, 20), QColor(255, 210, 0)), QStringLiteral("newred"));
    Save(TrayIcon(QColor(230, 30, 30)), QStringLiteral("red"));
    Save(TrayIcon(QColor(110, 110, 110)), QStringLiteral("grey"));
    Save(TrayIcon(QColor(255, 190, 0), QColor(255, 240, 150)), QStringLiteral("alert0"));
    Save(TrayIcon(QColor(255, 140, 0), QColor(255, 200, 60)), QStringLiteral("alert1"));
    Save(TrayIcon(QColor(230, 80, 0), QColor(255, 150, 0)), QStringLiteral("alert2"));
    Save(Logo(), QStringLiteral("popuplogo"));

    // Menu pictures by tag; tags 3 and 4 have no selected form.
    const QStringList symbols = {QString(),           QStringLiteral("T"), QStringLiteral("!"),
                                 QStringLiteral("S"), QStringLiteral("P"), QStringLiteral("+"),
                                 QStringLiteral("L"), QStringLiteral("*"), QStringLiteral("?"),
                                 QStringLiteral("x"), QStringLiteral("~")};
    Save(Blank(16, 16), QStringLiteral("IM0"));
    for (int tag = 1; tag <= 10; ++tag) {
        Save(MenuPicture(symbols.at(tag), false), QStringLiteral("IM%1").arg(tag));
        if (tag != 3 && tag != 4)
            Save(MenuPicture(symbols.at(tag), true), QStringLiteral("IM%1_s").arg(tag));
    }
    return 0;
}
