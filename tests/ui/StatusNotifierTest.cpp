// The tray icon as the program's own item for a panel on the session bus, played on a bus of the test's own
// with a fake watcher: it registers under its own name with its pictures, tooltip and menu; whether a left
// click opens the menu follows the look; the exported menu lists the tray menu's commands as they are and
// runs them; a click the panel reports with its place; a restarted panel gets the item again; without a
// watcher Qt's icon is taken.

#include "BusClient.h"
#include "FakeStatusNotifierWatcher.h"
#include "UBalloonTip.h"
#include "UDBusMenu.h"
#include "UStatusNotifierItem.h"
#include "UTrayIcon.h"
#include "UTrayItem.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

static void InitShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace {

QString gBusAddress;
QString gSkip;

const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString MenuInterface = QStringLiteral("com.canonical.dbusmenu");

// One item of an exported menu as a panel reads it, (ia{sv}av).
struct TPanelItem {
    int Id = 0;
    QVariantMap Properties;
    QList<TPanelItem> Children;
};

TPanelItem ReadItem(const QDBusArgument &argument)
{
    TPanelItem item;
    argument.beginStructure();
    argument >> item.Id >> item.Properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        item.Children.append(ReadItem(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    return item;
}

// The menu's rows as a panel draws them: "-" for a separator, the label, and what differs from a plain
// command.
QStringList Rows(const TPanelItem &menu)
{
    QStringList rows;
    for (const TPanelItem &item : menu.Children) {
        QString row = item.Properties.value("type").toString() == "separator"
                          ? QStringLiteral("-")
                          : item.Properties.value("label").toString();
        if (!item.Properties.value("enabled", true).toBool())
            row += " (disabled)";
        if (!item.Properties.value("visible", true).toBool())
            row += " (hidden)";
        rows.append(row);
    }
    return rows;
}

} // namespace

class StatusNotifierTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!gSkip.isEmpty())
            QSKIP(qPrintable(gSkip));
        InitShellResources();
        fPanel = std::make_unique<QDBusConnection>(NewBusClient(gBusAddress));
        QVERIFY(fPanel->isConnected());
        fWatcher = std::make_unique<FakeStatusNotifierWatcher>();
        QVERIFY(fWatcher->Start(*fPanel));
        fTray = std::make_unique<TTrayIcon>();
        QVERIFY(fTray->Item());
        fTray->SetLook(TTrayPicture::DefaultICO, "Zentrio Notifier 2.3.01", false, true);
        QVERIFY(fTray->Show());
        QTRY_COMPARE(fWatcher->Items.size(), 1);
        fService = fWatcher->Items.first();
    }
    void cleanupTestCase()
    {
        fTray.reset();
        if (fWatcher)
            fWatcher->Stop(*fPanel);
    }

    void registersWithPicturesTooltipAndMenu()
    {
        QCOMPARE(fTray->Item()->BackEnd(), TTrayItem::TBackEnd::StatusNotifier);
        QVERIFY(!fTray->Icon());
        QVERIFY2(QRegularExpression(QStringLiteral("^org\\.kde\\.StatusNotifierItem-%1-\\d+$")
                                        .arg(QCoreApplication::applicationPid()))
                     .match(fService)
                     .hasMatch(),
                 qPrintable(fService));
        QCOMPARE(Property("Category").toString(), QString("ApplicationStatus"));
        QCOMPARE(Property("Status").toString(), QString("Active"));
        QCOMPARE(ToolTipTitle(Property("ToolTip")), QString("Zentrio Notifier 2.3.01"));
        const QList<QSize> sizes = PictureSizes(Property("IconPixmap").value<QDBusArgument>());
        QCOMPARE(sizes, QList<QSize>({{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}}));
        QCOMPARE(Property("Menu").value<QDBusObjectPath>().path(), QString("/MenuBar"));
    }

    // ARGB32 in network byte order: a pixel of the picture reads back as the picture has it.
    void picturesInNetworkByteOrder()
    {
        const QImage image = TTrayIcon::TrayPicture(TTrayPicture::DefaultICO)
                                 .pixmap(QSize(16, 16), 1.0)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        const QList<TItemPicture> pictures = Pictures(Property("IconPixmap").value<QDBusArgument>());
        QVERIFY(!pictures.isEmpty());
        const QByteArray &pixels = pictures.first().Pixels;
        QCOMPARE(pictures.first().Width, 16);
        // An opaque pixel whose colour channels differ, so that any other byte order shows.
        QPoint at(-1, -1);
        for (int i = 0; i < 16 * 16 && at.x() < 0; ++i) {
            const QRgb pixel = image.pixel(i % 16, i / 16);
            if (qAlpha(pixel) == 255 && qRed(pixel) != qBlue(pixel) && qRed(pixel) != qGreen(pixel))
                at = QPoint(i % 16, i / 16);
        }
        QVERIFY(at.x() >= 0);
        const QRgb pixel = image.pixel(at);
        const auto *bytes = reinterpret_cast<const uchar *>(pixels.constData()) + (at.y() * 16 + at.x()) * 4;
        QCOMPARE(QList<int>({bytes[0], bytes[1], bytes[2], bytes[3]}),
                 QList<int>({qAlpha(pixel), qRed(pixel), qGreen(pixel), qBlue(pixel)}));
    }

    // In the default look the panel opens the menu itself; where a click opens a window the click is ours,
    // with the place the panel gave.
    void leftClickFollowsTheLook()
    {
        QCOMPARE(Property("ItemIsMenu").toBool(), true);
        QSignalSpy clicked(fTray.get(), &TTrayIcon::Clicked);
        fTray->SetLook(TTrayPicture::RedLogEvent, "Zentrio - New log event, click to view it.", false, false);
        QCOMPARE(Property("ItemIsMenu").toBool(), false);
        QCOMPARE(ToolTipTitle(Property("ToolTip")), QString("Zentrio - New log event, click to view it."));
        QVERIFY(Call(fService, "/StatusNotifierItem", ItemInterface, "Activate", {40, 30}).type() ==
                QDBusMessage::ReplyMessage);
        QTRY_COMPARE(clicked.size(), 1);
        QCOMPARE(fTray->Item()->Position(), QPoint(40, 30));

        // The panel asks for the menu: it opens where the panel said.
        Call(fService, "/StatusNotifierItem", ItemInterface, "ContextMenu", {50, 60});
        QTRY_VERIFY(fTray->Menu()->isVisible());
        QCOMPARE(fTray->Menu()->pos(), QPoint(50, 60));
        fTray->Menu()->hide();
        QCOMPARE(clicked.size(), 1);
        fTray->SetLook(TTrayPicture::DefaultICO, "Zentrio Notifier 2.3.01", false, true);
        QCOMPARE(Property("ItemIsMenu").toBool(), true);
    }

    // No notification service on the bus: the notice is a balloon pointing where the panel was clicked, and a
    // click on it is the balloon's click.
    void noticeWithoutServiceIsABalloonByTheIcon()
    {
        QSignalSpy shown(fTray.get(), &TTrayIcon::BalloonShown);
        QSignalSpy clicked(fTray.get(), &TTrayIcon::BalloonClicked);
        fTray->ShowNotice({"Zentrio", "3 new events", TNoticeUrgency::Normal, true});
        QVERIFY(shown.wait(3000));
        TBalloonTip *balloon = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *tip = qobject_cast<TBalloonTip *>(widget); tip && tip->isVisible())
                balloon = tip;
        }
        QVERIFY(balloon);
        QCOMPARE(balloon->Prompt, QStringList({"3 new events"}));
        QVERIFY2(balloon->geometry().adjusted(-20, -20, 20, 20).contains(fTray->Item()->Position()),
                 qPrintable(QString("%1,%2").arg(balloon->x()).arg(balloon->y())));
        QTest::mouseClick(balloon, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(clicked.size(), 1);
        QVERIFY(!balloon->isVisible());
    }

    void menuListsTheCommandsAsTheyAre()
    {
        const QStringList connected = {"velko Notifier (disabled)",
                                       "Check connection",
                                       "-",
                                       "Today",
                                       "Alerts",
                                       "Log list",
                                       "Settings",
                                       "-",
                                       "New task",
                                       "-",
                                       "Help",
                                       "Exit"};
        fTray->SetCheckConnectionVisible(true);
        QTest::qWait(0);
        QCOMPARE(Rows(Layout()), connected);

        // A change of the menu is announced with a new revision, and the layout follows it.
        QSignalSpy updated(this, &StatusNotifierTest::LayoutUpdated);
        QVERIFY(fPanel->connect(fService, "/MenuBar", MenuInterface, "LayoutUpdated", this,
                                SIGNAL(LayoutUpdated(uint, int))));
        const uint before = fRevision;
        fTray->SetCheckConnectionVisible(false);
        fTray->SetCheckConnectionEnabled(false);
        QVERIFY(updated.wait(2000));
        QVERIFY(updated.last().at(0).toUInt() > before);
        QStringList hidden = connected;
        hidden[1] = "Check connection (hidden)";
        hidden[2] = "- (hidden)";
        QCOMPARE(Rows(Layout()), hidden);
        fTray->SetCheckConnectionVisible(true);
        QVERIFY(updated.wait(2000));
        hidden[1] = "Check connection (disabled)";
        hidden[2] = "-";
        QCOMPARE(Rows(Layout()), hidden);
        fTray->SetCheckConnectionEnabled(true);
        fPanel->disconnect(fService, "/MenuBar", MenuInterface, "LayoutUpdated", this,
                           SIGNAL(LayoutUpdated(uint, int)));
    }

    void panelRunsCommandsAndPreparesTheMenu()
    {
        const TPanelItem menu = Layout();
        QSignalSpy chosen(fTray.get(), &TTrayIcon::CommandChosen);
        const int today = menu.Children.at(3).Id;
        Call(fService, "/MenuBar", MenuInterface, "Event",
             {today, QString("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
        QTRY_COMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().at(0).value<TTrayCommand>(), TTrayCommand::Today);
        // Disabled rows and other events run nothing.
        const int logo = menu.Children.at(0).Id;
        Call(fService, "/MenuBar", MenuInterface, "Event",
             {logo, QString("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
        Call(fService, "/MenuBar", MenuInterface, "Event",
             {today, QString("hovered"), QVariant::fromValue(QDBusVariant(0)), 0u});
        QTest::qWait(50);
        QCOMPARE(chosen.size(), 1);

        // Before the panel shows the menu, the program brings it up to date; the panel is told to fetch it.
        fTray->SetCheckConnectionVisible(false);
        QTest::qWait(0);
        connect(fTray.get(), &TTrayIcon::MenuAboutToShow, this,
                [this] { fTray->SetCheckConnectionVisible(true); });
        QSignalSpy aboutToShow(fTray.get(), &TTrayIcon::MenuAboutToShow);
        const QDBusMessage reply = Call(fService, "/MenuBar", MenuInterface, "AboutToShow", {0});
        QCOMPARE(aboutToShow.size(), 1);
        QCOMPARE(reply.arguments().value(0).toBool(), true);
        QCOMPARE(Rows(Layout()).at(1), QString("Check connection"));
        disconnect(fTray.get(), &TTrayIcon::MenuAboutToShow, this, nullptr);
        // Nothing changed this time: nothing to fetch.
        QCOMPARE(Call(fService, "/MenuBar", MenuInterface, "AboutToShow", {0}).arguments().value(0).toBool(),
                 false);
    }

    void mnemonicsAsThePanelWritesThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::newRow("mnemonic") << "&Today"
                                  << "_Today";
        QTest::newRow("ampersand") << "Log && list"
                                   << "Log & list";
        QTest::newRow("underscore") << "new_task"
                                    << "new__task";
        QTest::newRow("plain") << "Exit"
                               << "Exit";
    }
    void mnemonicsAsThePanelWritesThem()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QCOMPARE(TDBusMenu::Label(text), label);
    }

    // A panel that starts again brings a new watcher: the item registers with it, under the same name.
    void restartedPanelGetsTheItemAgain()
    {
        fWatcher->Stop(*fPanel);
        QTest::qWait(100);
        auto watcher = std::make_unique<FakeStatusNotifierWatcher>();
        QVERIFY(watcher->Start(*fPanel));
        QTRY_COMPARE(watcher->Items, QStringList({fService}));
        QCOMPARE(fWatcher->Items.size(), 1);
        watcher->Stop(*fPanel);
        QVERIFY(fWatcher->Start(*fPanel));
        QTRY_COMPARE(fWatcher->Items.size(), 2);
    }

    void withoutWatcherQtsIconIsTaken()
    {
        fWatcher->Stop(*fPanel);
        QMenu menu;
        TTrayItem item("Other", "Other", &menu);
        QSignalSpy chosen(&item, &TTrayItem::BackEndChosen);
        QVERIFY(chosen.wait(3000));
        QCOMPARE(item.BackEnd(), TTrayItem::TBackEnd::Qt);
        QVERIFY(item.QtIcon());
        QCOMPARE(item.QtIcon()->contextMenu(), &menu);
        QVERIFY(!item.StatusNotifier());
        QVERIFY(fWatcher->Start(*fPanel));
    }

signals:
    void LayoutUpdated(uint Revision, int Parent);

private:
    QDBusMessage Call(const QString &service, const QString &path, const QString &interface,
                      const QString &method, const QVariantList &arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
        call.setArguments(arguments);
        return fPanel->call(call, QDBus::BlockWithGui, 5000);
    }
    QVariant Property(const QString &name)
    {
        return BusProperty(*fPanel, fService, "/StatusNotifierItem", ItemInterface, name);
    }
    TPanelItem Layout()
    {
        const QDBusMessage reply =
            Call(fService, "/MenuBar", MenuInterface, "GetLayout", {0, -1, QStringList()});
        if (reply.arguments().size() != 2)
            return {};
        fRevision = reply.arguments().at(0).toUInt();
        return ReadItem(reply.arguments().at(1).value<QDBusArgument>());
    }

    std::unique_ptr<QDBusConnection> fPanel;
    std::unique_ptr<FakeStatusNotifierWatcher> fWatcher;
    std::unique_ptr<TTrayIcon> fTray;
    QString fService;
    uint fRevision = 0;
};

// The bus must be there before the program's first connection to it.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TPrivateSessionBus bus;
    gBusAddress = bus.Address();
    if (gBusAddress.isEmpty())
        gSkip = "no D-Bus daemon can be started here: " + bus.Errors();
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", gBusAddress.toLocal8Bit());
    StatusNotifierTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StatusNotifierTest.moc"
