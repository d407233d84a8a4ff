<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu_HU">
<context>
    <name>SOAP</name>
    <message>
        <source>The network library cannot start: %1</source>
        <translation>A hálózati könyvtár nem indítható: %1</translation>
    </message>
    <message>
        <source>The certificate file %1 cannot be read.</source>
        <translation>A tanúsítványfájl (%1) nem olvasható.</translation>
    </message>
    <message>
        <source>The service cannot be reached: %1</source>
        <translation>A szolgáltatás nem érhető el: %1</translation>
    </message>
    <message>
        <source>The call was aborted.</source>
        <translation>A hívás megszakadt.</translation>
    </message>
    <message>
        <source>The network library cannot start.</source>
        <translation>A hálózati könyvtár nem indítható.</translation>
    </message>
    <message>
        <source>The service&apos;s answer is larger than %1 MB.</source>
        <translation>A szolgáltatás válasza nagyobb, mint %1 MB.</translation>
    </message>
    <message>
        <source>The service&apos;s answer did not arrive within %1 seconds: time-out.</source>
        <translation>A szolgáltatás válasza nem érkezett meg %1 másodpercen belül: időtúllépés.</translation>
    </message>
    <message>
        <source>The service sent no data for %1 seconds: time-out.</source>
        <translation>A szolgáltatás %1 másodpercig nem küldött adatot: időtúllépés.</translation>
    </message>
    <message>
        <source>The service reported a fault without a text (%1).</source>
        <translation>A szolgáltatás szöveg nélküli hibát jelzett (%1).</translation>
    </message>
    <message>
        <source>The service&apos;s answer holds an invalid %1: &quot;%2&quot;.</source>
        <translation>A szolgáltatás válaszában érvénytelen %1 szerepel: „%2”.</translation>
    </message>
    <message>
        <source>The service&apos;s answer lacks its response code.</source>
        <translation>A szolgáltatás válaszából hiányzik a válaszkód.</translation>
    </message>
    <message>
        <source>The service&apos;s answer lacks its Response.</source>
        <translation>A szolgáltatás válaszából hiányzik a Response elem.</translation>
    </message>
    <message>
        <source>The service answered with HTTP status %1.</source>
        <translation>A szolgáltatás %1 HTTP-állapotkóddal válaszolt.</translation>
    </message>
</context>
<context>
    <name>TAlertForm</name>
    <message>
        <source>Alerts</source>
        <translation>Riasztások</translation>
    </message>
    <message>
        <source>Jump to</source>
        <translation>Ugrás</translation>
    </message>
    <message>
        <source>Refresh list</source>
        <translation>Lista frissítése</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Bezárás</translation>
    </message>
    <message>
        <source>Next moment</source>
        <translation>Következő időpont</translation>
    </message>
    <message>
        <source>Current time</source>
        <translation>Jelenlegi idő</translation>
    </message>
    <message>
        <source>Stay on top</source>
        <translation>Mindig felül</translation>
    </message>
    <message>
        <source>Compact view</source>
        <translation>Tömör nézet</translation>
    </message>
    <message>
        <source>due soon</source>
        <translation>hamarosan esedékes</translation>
    </message>
    <message>
        <source>in progress</source>
        <translation>folyamatban</translation>
    </message>
    <message>
        <source>passed</source>
        <translation>lejárt</translation>
    </message>
    <message>
        <source>done</source>
        <translation>kész</translation>
    </message>
    <message>
        <source>Done tasks</source>
        <translation>Elvégzett feladatok</translation>
    </message>
</context>
<context>
    <name>TAwayForm</name>
    <message>
        <source>Time away</source>
        <translation>Távollét</translation>
    </message>
    <message>
        <source>Keep it as it was</source>
        <translation>Maradjon, ahogy volt</translation>
    </message>
    <message>
        <source>Book it as Pause</source>
        <translation>Legyen Szünet</translation>
    </message>
    <message>
        <source>Stop when I left</source>
        <translation>Leállítás, amikor elmentem</translation>
    </message>
</context>
<context>
    <name>TAwayTracking</name>
    <message numerus="yes">
        <source>You were away from %1 to %2 (%n minutes)</source>
        <translation>
            <numerusform>Távol volt %1 és %2 között (%n perc)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TCloseMark</name>
    <message>
        <source>Close</source>
        <translation>Bezárás</translation>
    </message>
</context>
<context>
    <name>TConfirmationForm</name>
    <message>
        <source>More information</source>
        <translation>További információ</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Igen</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nem</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Megerősítés</translation>
    </message>
</context>
<context>
    <name>TDesktopNotices</name>
    <message>
        <source>Open</source>
        <translation>Megnyitás</translation>
    </message>
</context>
<context>
    <name>TFileConfig</name>
    <message>
        <source>line %1 cannot be read</source>
        <translation>nem olvasható sor: %1</translation>
    </message>
    <message>
        <source>%1 lines cannot be read, the first is line %2</source>
        <translation>%1 sor nem olvasható, ezek közül az első: %2</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>ez egy mappa</translation>
    </message>
    <message>
        <source>it cannot be opened: %1</source>
        <translation>nem nyitható meg: %1</translation>
    </message>
    <message>
        <source>it cannot be read: %1</source>
        <translation>nem olvasható: %1</translation>
    </message>
</context>
<context>
    <name>TFramedForm</name>
    <message>
        <source>Zentrio Notifier - %1</source>
        <translation>Zentrio Notifier - %1</translation>
    </message>
</context>
<context>
    <name>TLocalState</name>
    <message>
        <source>line %1 cannot be read</source>
        <translation>nem olvasható sor: %1</translation>
    </message>
    <message>
        <source>line %1 and %2 more cannot be read</source>
        <translation>nem olvasható sor: %1 és még %2 további</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>ez egy mappa</translation>
    </message>
    <message>
        <source>it cannot be opened: %1</source>
        <translation>nem nyitható meg: %1</translation>
    </message>
    <message>
        <source>it cannot be read: %1</source>
        <translation>nem olvasható: %1</translation>
    </message>
</context>
<context>
    <name>TLogListForm</name>
    <message>
        <source>Log events</source>
        <translation>Naplóbejegyzések</translation>
    </message>
    <message>
        <source>Refresh list</source>
        <translation>Lista frissítése</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Bezárás</translation>
    </message>
    <message>
        <source>Log list</source>
        <translation>Eseménylista</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Zentrio Notifier</source>
        <translation>Zentrio Notifier</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Nincs kapcsolat</translation>
    </message>
    <message>
        <source>Zentrio - New log event, click to view it.</source>
        <translation>Zentrio - Új naplóbejegyzés, kattintson ide a megtekintéséhez.</translation>
    </message>
    <message>
        <source>Zentrio - Unchecked log event, click to view it.</source>
        <translation>Zentrio - Olvasatlan naplóbejegyzés, kattintson ide a megtekintéséhez.</translation>
    </message>
    <message>
        <source>New log event(s): %1</source>
        <translation>Új naplóbejegyzések száma: %1</translation>
    </message>
    <message>
        <source>Zentrio - New alert, click to view it.</source>
        <translation>Zentrio - Új riasztás, kattintson ide a megtekintéséhez.</translation>
    </message>
    <message>
        <source>Alert list</source>
        <translation>Riasztások listája</translation>
    </message>
    <message>
        <source>New alert(s): %1</source>
        <translation>Új riasztások száma: %1</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Ismeretlen hiba</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Bezárás</translation>
    </message>
    <message>
        <source>The program communication protocol version is different from the version expected by Zentrio server, so the program can not run! A software update might fix the problem, upgrade now?</source>
        <translation>A program kommunikációs protokolljának verziója eltér attól, amelyet a Zentrio szerver vár, ezért a program nem futtatható! Egy szoftverfrissítés megoldhatja a problémát. Frissíti most?</translation>
    </message>
    <message>
        <source>Zentrio Notifier update failed, the program will not start!</source>
        <translation>A Zentrio Notifier frissítése nem sikerült, a program nem indul el!</translation>
    </message>
    <message>
        <source>Check connection</source>
        <translation>Kapcsolat ellenőrzése</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Mai feladatok</translation>
    </message>
    <message>
        <source>Alerts</source>
        <translation>Riasztások</translation>
    </message>
    <message>
        <source>Log list</source>
        <translation>Eseménylista</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Beállítások</translation>
    </message>
    <message>
        <source>New task</source>
        <translation>Új feladat</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Súgó</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Kilépés</translation>
    </message>
    <message>
        <source>Login error, make sure you typed the username or email and password!</source>
        <translation>Bejelentkezési hiba, ellenőrizze, hogy helyesen adta-e meg a felhasználónevet vagy e-mail-címet és a jelszót!</translation>
    </message>
    <message>
        <source>Failed to communicate with the Zentrio server, continue to run the program on disconnected state? The program is monitored continuously and is connected if possible.</source>
        <translation>Nem sikerült kapcsolatba lépni a Zentrio szerverrel. Folytatja a program futtatását kapcsolat nélküli állapotban? A program folyamatosan figyeli a kapcsolatot, és amint lehet, csatlakozik.</translation>
    </message>
    <message>
        <source>No more recent version of the program on the Internet</source>
        <translation>Nem érhető el újabb verzió a programból az interneten</translation>
    </message>
    <message>
        <source>Welcome in the Zentrio Notifier! Before you start to use, please read the Help</source>
        <translation>Üdvözöljük a Zentrio Notifierben! Használat előtt kérjük, olvassa el a Súgót</translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2. The program goes on with what it could read; the file&apos;s content is kept, it is never written over.</source>
        <translation>Ez a fájl nem olvasható: %1 (%2). A program azzal dolgozik tovább, amit be tudott olvasni; a fájl tartalmát megőrzi, és sosem írja felül.</translation>
    </message>
    <message>
        <source>This desktop has no notification area, so the Zentrio Notifier icon and its menu cannot be shown. The program keeps running.</source>
        <translation>Ebben az asztali környezetben nincs értesítési terület, ezért a Zentrio Notifier ikonja és menüje nem jeleníthető meg. A program tovább fut.</translation>
    </message>
    <message>
        <source>Failed to communicate with the Zentrio server!</source>
        <translation>Nem sikerült kapcsolatba lépni a Zentrio szerverrel!</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Információ</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Figyelmeztetés</translation>
    </message>
    <message>
        <source>Connection state changed!</source>
        <translation>Megváltozott a kapcsolat állapota!</translation>
    </message>
    <message>
        <source>Your settings and the program&apos;s files were moved from %1 to where this desktop keeps them: the settings to %2, the program&apos;s memory to %3.</source>
        <translation>A beállításai és a program fájljai átkerültek innen: %1 oda, ahol ez az asztali környezet tartja őket: a beállítások ide: %2, a program emlékezete ide: %3.</translation>
    </message>
    <message>
        <source>Your settings and the program&apos;s files could not be moved from %1 (%2). They stay there and the program uses them there; it tries again at its next start.</source>
        <translation>A beállításait és a program fájljait nem sikerült áthelyezni innen: %1 (%2). Ott maradnak, és a program ott használja őket; a következő indításkor újra megpróbálja.</translation>
    </message>
    <message>
        <source>These files could not be put back and are here now: %1</source>
        <translation>Ezeket a fájlokat nem sikerült visszatenni, most itt vannak: %1</translation>
    </message>
    <message>
        <source>No desktop keyring took your passwords (%1). They are kept encoded in the settings file %2, which only you can read. The program asks the keyring again at its next start.</source>
        <translation>Egyik asztali kulcstartó sem vette át a jelszavait (%1). Kódolva maradnak a(z) %2 beállításfájlban, amelyet csak Ön olvashat. A program a következő indításkor újra a kulcstartóhoz fordul.</translation>
    </message>
</context>
<context>
    <name>TMessageForm</name>
    <message>
        <source>More information</source>
        <translation>További információ</translation>
    </message>
    <message>
        <source>Other function</source>
        <translation>Egyéb funkció</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Üzenet</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Figyelmeztetés</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hiba</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Információ</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Mégse</translation>
    </message>
    <message>
        <source>Relogin</source>
        <translation>Újbóli bejelentkezés</translation>
    </message>
</context>
<context>
    <name>TPasswordStore</name>
    <message>
        <source>the keyring gave back another password than it was given</source>
        <translation>a kulcstartó más jelszót adott vissza, mint amit kapott</translation>
    </message>
    <message>
        <source>the keyring gave no answer within %1 seconds</source>
        <translation>a kulcstartó %1 másodpercen belül nem válaszolt</translation>
    </message>
</context>
<context>
    <name>TProgressForm</name>
    <message>
        <source>Progress</source>
        <translation>Folyamat</translation>
    </message>
</context>
<context>
    <name>TSettingsForm</name>
    <message>
        <source>Base settings</source>
        <translation>Alapbeállítások</translation>
    </message>
    <message>
        <source>Alert listener</source>
        <translation>Riasztásfigyelő</translation>
    </message>
    <message>
        <source>       Alert listener </source>
        <translation>       Riasztásfigyelő </translation>
    </message>
    <message>
        <source>Alert check interval (min)</source>
        <translation>Riasztások ellenőrzési időköze (perc)</translation>
    </message>
    <message>
        <source>Check interval (min):</source>
        <translation>Ellenőrzési időköz (perc):</translation>
    </message>
    <message>
        <source>Alert before (min)</source>
        <translation>Előzetes riasztás (perc)</translation>
    </message>
    <message>
        <source>Alert before (min):</source>
        <translation>Előzetes riasztás (perc):</translation>
    </message>
    <message>
        <source>Alert signal</source>
        <translation>Riasztás hangja</translation>
    </message>
    <message>
        <source>Alert signal (.wav):</source>
        <translation>Riasztás hangja (.wav):</translation>
    </message>
    <message>
        <source>Alert signal file</source>
        <translation>Riasztás hangfájlja</translation>
    </message>
    <message>
        <source>Select alert signal</source>
        <translation>Riasztás hangjának kiválasztása</translation>
    </message>
    <message>
        <source>Test alert signal</source>
        <translation>Riasztás hangjának kipróbálása</translation>
    </message>
    <message>
        <source>Delete alert signal</source>
        <translation>Riasztás hangjának törlése</translation>
    </message>
    <message>
        <source>Log listener</source>
        <translation>Naplófigyelő</translation>
    </message>
    <message>
        <source>       Log listener </source>
        <translation>       Naplófigyelő </translation>
    </message>
    <message>
        <source>Log check interval (min)</source>
        <translation>Naplóellenőrzés időköze (perc)</translation>
    </message>
    <message>
        <source>Show window on new log event</source>
        <translation>Ablak új naplóbejegyzésnél</translation>
    </message>
    <message>
        <source>Log signal</source>
        <translation>Naplóbejegyzés hangja</translation>
    </message>
    <message>
        <source>Log signal (.wav):</source>
        <translation>Napló hangja (.wav):</translation>
    </message>
    <message>
        <source>Log signal file</source>
        <translation>Naplóbejegyzés hangfájlja</translation>
    </message>
    <message>
        <source>Select log signal</source>
        <translation>Naplóbejegyzés hangjának kiválasztása</translation>
    </message>
    <message>
        <source>Test log signal</source>
        <translation>Naplóbejegyzés hangjának kipróbálása</translation>
    </message>
    <message>
        <source>Delete log signal</source>
        <translation>Naplóbejegyzés hangjának törlése</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Nyelv</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Nyelv:</translation>
    </message>
    <message>
        <source>&lt;Automatic&gt;</source>
        <translation>&lt;Automatikus&gt;</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>Magyar</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Angol</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>Román</translation>
    </message>
    <message>
        <source>Start with the desktop session</source>
        <translation>Indítás az asztali munkamenettel</translation>
    </message>
    <message>
        <source>Alert window on the screen center</source>
        <translation>Riasztási ablak a képernyő közepén</translation>
    </message>
    <message>
        <source>Systray single click</source>
        <translation>Egyszeres kattintás a tálcaikonon</translation>
    </message>
    <message>
        <source>Fade in / out on show window</source>
        <translation>Ablakok be- és kiúsztatása</translation>
    </message>
    <message>
        <source>Time tracking enabled</source>
        <translation>Időkövetés bekapcsolva</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>Kommunikáció</translation>
    </message>
    <message>
        <source>Zentrio login</source>
        <translation>Zentrio bejelentkezés</translation>
    </message>
    <message>
        <source>Zentrio login </source>
        <translation>Zentrio bejelentkezés </translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Felhasználónév</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Felhasználónév:</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Jelszó</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Jelszó:</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>       Proxy </source>
        <translation>       Proxy </translation>
    </message>
    <message>
        <source>Proxy server</source>
        <translation>Proxyszerver</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>Szerver:</translation>
    </message>
    <message>
        <source>Proxy port</source>
        <translation>Proxyport</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Copy proxy settings from the desktop</source>
        <translation>Proxybeállítások átvétele az asztali környezetből</translation>
    </message>
    <message>
        <source>Proxy authentication</source>
        <translation>Proxyhitelesítés</translation>
    </message>
    <message>
        <source>Proxy username</source>
        <translation>Proxy-felhasználónév</translation>
    </message>
    <message>
        <source>Proxy password</source>
        <translation>Proxyjelszó</translation>
    </message>
    <message>
        <source>Program upgrade</source>
        <translation>Programfrissítés</translation>
    </message>
    <message>
        <source>        Program upgrade </source>
        <translation>        Programfrissítés </translation>
    </message>
    <message>
        <source>Zentrio Notifier</source>
        <translation>Zentrio Notifier</translation>
    </message>
    <message>
        <source>Current version</source>
        <translation>Jelenlegi verzió</translation>
    </message>
    <message>
        <source>Check updates</source>
        <translation>Frissítések keresése</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Bezárás</translation>
    </message>
    <message>
        <source>Program version</source>
        <translation>Programverzió</translation>
    </message>
    <message>
        <source>The current version of the Zentrio Notifier</source>
        <translation>A Zentrio Notifier jelenlegi verziója</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Beállítások</translation>
    </message>
    <message>
        <source>Settings pages</source>
        <translation>Beállítási lapok</translation>
    </message>
    <message>
        <source> Base settings </source>
        <translation> Alapbeállítások </translation>
    </message>
    <message>
        <source> Communication </source>
        <translation> Kommunikáció </translation>
    </message>
    <message>
        <source>ver</source>
        <translation>ver</translation>
    </message>
    <message>
        <source>Select new log signal</source>
        <translation>Naplóbejegyzés új hangjának kiválasztása</translation>
    </message>
    <message>
        <source>Sound files (*.wav)</source>
        <translation>Hangfájlok (*.wav)</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Információ</translation>
    </message>
    <message>
        <source>Changing language settings requires program restart!</source>
        <translation>A nyelvi beállítás módosítása a program újraindítását igényli!</translation>
    </message>
    <message>
        <source>No more recent version of the program on the Internet</source>
        <translation>Nem érhető el újabb verzió a programból az interneten</translation>
    </message>
    <message>
        <source>Zentrio Notifier update failed, the program will not start!</source>
        <translation>A Zentrio Notifier frissítése nem sikerült, a program nem indul el!</translation>
    </message>
    <message>
        <source>Changing proxy settings requires program restart!</source>
        <translation>A proxybeállítások módosítása a program újraindítását igényli!</translation>
    </message>
    <message>
        <source>Ask me when I come back after</source>
        <translation>Kérdezzen rá, ha visszatérek</translation>
    </message>
    <message>
        <source>Minutes away before asking</source>
        <translation>Távollét percben a kérdés előtt</translation>
    </message>
    <message>
        <source>minutes away</source>
        <translation>perc távollét után</translation>
    </message>
    <message>
        <source>Ask when I come back after some time away</source>
        <translation>Kérdezzen rá, ha egy idő után visszatérek</translation>
    </message>
    <message>
        <source>Time away</source>
        <translation>Távollét</translation>
    </message>
    <message>
        <source>Neither the idle time nor the screen lock can be read on this desktop, so the question after a time away stays off.</source>
        <translation>Ezen az asztali környezeten sem a tétlenségi idő, sem a képernyőzár nem olvasható, ezért a távollét utáni kérdés kikapcsolva marad.</translation>
    </message>
</context>
<context>
    <name>TTaskDoneRefusal</name>
    <message>
        <source>Error code</source>
        <translation>Hibakód</translation>
    </message>
    <message>
        <source>This task has been delegated by the other (%1), it can not be done!</source>
        <translation>Ezt a feladatot valaki más (%1) osztotta ki, ezért nem jelölhető késznek!</translation>
    </message>
    <message>
        <source>This log event could not be marked as read:</source>
        <translation>Ezt a naplóbejegyzést nem sikerült olvasottnak jelölni:</translation>
    </message>
    <message>
        <source>This log event could not be marked as unread:</source>
        <translation>Ezt a naplóbejegyzést nem sikerült olvasatlannak jelölni:</translation>
    </message>
</context>
<context>
    <name>TTimeTracking</name>
    <message>
        <source>Zentrio Notifier</source>
        <translation>Zentrio Notifier</translation>
    </message>
    <message>
        <source>Zentrio Time Tracking</source>
        <translation>Zentrio időkövetés</translation>
    </message>
    <message>
        <source>Morning planning</source>
        <translation>Reggeli tervezés</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>Munkavégzés</translation>
    </message>
    <message>
        <source>Interrupt</source>
        <translation>Megszakítás</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Szünet</translation>
    </message>
    <message>
        <source>Time: </source>
        <translation>Idő: </translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Leállítás</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Indítás</translation>
    </message>
</context>
<context>
    <name>TTimeTrackingTray</name>
    <message>
        <source>Time tracking</source>
        <translation>Időkövetés</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Indítás</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Leállítás</translation>
    </message>
    <message>
        <source>Today&apos;s list</source>
        <translation>Mai feladatlista</translation>
    </message>
    <message>
        <source>Next task</source>
        <translation>Következő feladat</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Kész</translation>
    </message>
    <message>
        <source>Zentrio Time Tracking</source>
        <translation>Zentrio időkövetés</translation>
    </message>
</context>
<context>
    <name>TTodaysForm</name>
    <message>
        <source>Today&apos;s tasks</source>
        <translation>Mai feladatok</translation>
    </message>
    <message>
        <source>Time tracking</source>
        <translation>Időkövetés</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Állapot</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Indítás</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Szünet</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Kész</translation>
    </message>
    <message>
        <source>Elapsed time</source>
        <translation>Eltelt idő</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Parancsok</translation>
    </message>
    <message>
        <source>Time tracking enabled</source>
        <translation>Időkövetés bekapcsolva</translation>
    </message>
    <message>
        <source>Jump to</source>
        <translation>Ugrás</translation>
    </message>
    <message>
        <source>Refresh list</source>
        <translation>Lista frissítése</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Bezárás</translation>
    </message>
    <message>
        <source>Today&apos;s list</source>
        <translation>Mai feladatlista</translation>
    </message>
    <message>
        <source>Time-tracking periods the service sent that cannot be read were left out:</source>
        <translation>A szolgáltatás által küldött, nem olvasható időkövetési időszakok kimaradtak:</translation>
    </message>
    <message>
        <source>working</source>
        <translation>folyamatban</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>szünetel</translation>
    </message>
    <message>
        <source>work time today / in all: %1</source>
        <translation>munkaidő ma / összesen: %1</translation>
    </message>
</context>
<context>
    <name>TUpgradeOrchestrator</name>
    <message>
        <source>The upgrader&apos;s signature is missing.</source>
        <translation>A frissítőprogram aláírása hiányzik.</translation>
    </message>
    <message>
        <source>The upgrader&apos;s signature does not match the publisher&apos;s key.</source>
        <translation>A frissítőprogram aláírása nem egyezik a kiadó kulcsával.</translation>
    </message>
    <message>
        <source>Communication error!</source>
        <translation>Kommunikációs hiba!</translation>
    </message>
    <message>
        <source>Error code</source>
        <translation>Hibakód</translation>
    </message>
    <message>
        <source>New version (%1) is available from the Zentrio Notifier! The program will download the updates, because they always run the latest version.</source>
        <translation>Elérhető a Zentrio Notifier új verziója (%1)! A program most letölti a frissítést, mert mindig a legújabb verziónak kell futnia.</translation>
    </message>
    <message>
        <source>The download holds no upgrader.</source>
        <translation>A letöltött csomag nem tartalmaz frissítőprogramot.</translation>
    </message>
    <message>
        <source>Zentrio Notifier downloading...</source>
        <translation>A Zentrio Notifier letöltése folyamatban...</translation>
    </message>
</context>
<context>
    <name>TUserLoginForm</name>
    <message>
        <source>Username or email:</source>
        <translation>Felhasználónév vagy e-mail-cím:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Jelszó:</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>Jelszó megjelenítése</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Bejelentkezés</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Mégse</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Regisztráció</translation>
    </message>
    <message>
        <source>|</source>
        <translation>|</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Súgó</translation>
    </message>
    <message>
        <source>Lost password</source>
        <translation>Elfelejtett jelszó</translation>
    </message>
    <message>
        <source>Zentrio login</source>
        <translation>Zentrio bejelentkezés</translation>
    </message>
    <message>
        <source>Login error, make sure you typed the username or email and password!</source>
        <translation>Bejelentkezési hiba, ellenőrizze, hogy helyesen adta-e meg a felhasználónevet vagy e-mail-címet és a jelszót!</translation>
    </message>
    <message>
        <source>Username or email</source>
        <translation>Felhasználónév vagy e-mail-cím</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Jelszó</translation>
    </message>
</context>
<context>
    <name>TVelkoLog</name>
    <message>
        <source>New comment submitted to task %0:s.</source>
        <translation>Új megjegyzés érkezett ehhez a feladathoz: %0:s.</translation>
    </message>
    <message>
        <source>Task %0:s delegated.</source>
        <translation>Feladat kiosztva: %0:s.</translation>
    </message>
    <message>
        <source>Progress of task %0:s changed to %1:s%%.</source>
        <translation>A feladat készültsége %1:s%%-ra változott: %0:s.</translation>
    </message>
    <message>
        <source>Task %0:s set done.</source>
        <translation>Feladat készre jelölve: %0:s.</translation>
    </message>
    <message>
        <source>Date of task %0:s changed.</source>
        <translation>Megváltozott a feladat dátuma: %0:s.</translation>
    </message>
    <message>
        <source>Description of task %0:s changed.</source>
        <translation>Megváltozott a feladat leírása: %0:s.</translation>
    </message>
    <message>
        <source>New file %1:s attached to task %0:s.</source>
        <translation>Új fájlt (%1:s) csatoltak ehhez a feladathoz: %0:s.</translation>
    </message>
    <message>
        <source>Attached file %1:s is updated of task %0:s.</source>
        <translation>Frissült egy csatolt fájl (%1:s) ennél a feladatnál: %0:s.</translation>
    </message>
    <message>
        <source>New e-mail task %0:s.</source>
        <translation>Új e-mailes feladat: %0:s.</translation>
    </message>
    <message>
        <source>Delegated task %0:s has been accepted.</source>
        <translation>A kiosztott feladatot elfogadták: %0:s.</translation>
    </message>
    <message>
        <source>Delegated task %0:s has been unlinked.</source>
        <translation>A kiosztott feladatot leválasztották: %0:s.</translation>
    </message>
    <message>
        <source>New subtask has been added to this task: %0:s.</source>
        <translation>Új részfeladat került ehhez a feladathoz: %0:s.</translation>
    </message>
    <message>
        <source>Some subtasks have been modified for this task: %0:s.</source>
        <translation>A feladat néhány részfeladata módosult: %0:s.</translation>
    </message>
    <message>
        <source>Some subtasks have been deleted for this task: %0:s.</source>
        <translation>A feladat néhány részfeladatát törölték: %0:s.</translation>
    </message>
    <message>
        <source>Status of one or more subtasks has been changed for the following task: %0:s.</source>
        <translation>Egy vagy több részfeladat állapota megváltozott a következő feladatnál: %0:s.</translation>
    </message>
    <message>
        <source>Task %0:s has been removed from shared project.</source>
        <translation>A feladatot eltávolították a megosztott projektből: %0:s.</translation>
    </message>
    <message>
        <source>Shared project %0:s has new task %1:s.</source>
        <translation>Új feladat (%1:s) a megosztott projektben: %0:s.</translation>
    </message>
    <message>
        <source>Project %0:s shared with you.</source>
        <translation>Megosztottak Önnel egy projektet: %0:s.</translation>
    </message>
    <message>
        <source>Shared project %0:s has new info %1:s.</source>
        <translation>Új információ (%1:s) a megosztott projektben: %0:s.</translation>
    </message>
    <message>
        <source>Shared project (%0:s) has been unlinked.</source>
        <translation>A megosztott projektet (%0:s) leválasztották.</translation>
    </message>
    <message>
        <source>You became owner of a shared project (%0:s).</source>
        <translation>Ön lett egy megosztott projekt (%0:s) tulajdonosa.</translation>
    </message>
    <message>
        <source>You have been promoted to Admin of the %0:s project.</source>
        <translation>Önt adminisztrátorrá léptették elő ebben a projektben: %0:s.</translation>
    </message>
    <message>
        <source>You have been removed as Admin from the %0:s project.</source>
        <translation>Önt eltávolították az adminisztrátorok közül ebben a projektben: %0:s.</translation>
    </message>
    <message>
        <source>Shared project is archived (%0:s).</source>
        <translation>A megosztott projektet archiválták (%0:s).</translation>
    </message>
    <message>
        <source>Shared project is dearchived (%0:s).</source>
        <translation>A megosztott projektet visszaállították az archívumból (%0:s).</translation>
    </message>
    <message>
        <source>New file %1:s attached to info %0:s.</source>
        <translation>Új fájlt (%1:s) csatoltak ehhez az információhoz: %0:s.</translation>
    </message>
    <message>
        <source>Attached file %1:s is updated of info %0:s.</source>
        <translation>Frissült egy csatolt fájl (%1:s) ennél az információnál: %0:s.</translation>
    </message>
    <message>
        <source>New comment at the following information: %0:s</source>
        <translation>Új megjegyzés a következő információnál: %0:s</translation>
    </message>
    <message>
        <source>Information (%0:s) has been removed from shared project.</source>
        <translation>Az információt (%0:s) eltávolították a megosztott projektből.</translation>
    </message>
    <message>
        <source>Partner is registered: %0:s</source>
        <translation>Partner regisztrált: %0:s</translation>
    </message>
    <message>
        <source>n./a.</source>
        <translation>nincs adat</translation>
    </message>
</context>
<context>
    <name>TVelkoResponse</name>
    <message>
        <source>Error</source>
        <translation>Hiba</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Kód</translation>
    </message>
</context>
</TS>
