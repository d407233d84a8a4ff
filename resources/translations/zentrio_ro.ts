<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ro_RO">
<context>
    <name>SOAP</name>
    <message>
        <source>The network library cannot start: %1</source>
        <translation>Biblioteca de rețea nu poate porni: %1</translation>
    </message>
    <message>
        <source>The certificate file %1 cannot be read.</source>
        <translation>Fișierul de certificate %1 nu poate fi citit.</translation>
    </message>
    <message>
        <source>The service cannot be reached: %1</source>
        <translation>Serviciul nu poate fi accesat: %1</translation>
    </message>
    <message>
        <source>The call was aborted.</source>
        <translation>Apelul a fost întrerupt.</translation>
    </message>
    <message>
        <source>The network library cannot start.</source>
        <translation>Biblioteca de rețea nu poate porni.</translation>
    </message>
    <message>
        <source>The service&apos;s answer is larger than %1 MB.</source>
        <translation>Răspunsul serviciului depășește %1 MB.</translation>
    </message>
    <message>
        <source>The service&apos;s answer did not arrive within %1 seconds: time-out.</source>
        <translation>Răspunsul serviciului nu a sosit în %1 secunde: timp expirat.</translation>
    </message>
    <message>
        <source>The service sent no data for %1 seconds: time-out.</source>
        <translation>Serviciul nu a trimis date timp de %1 secunde: timp expirat.</translation>
    </message>
    <message>
        <source>The service reported a fault without a text (%1).</source>
        <translation>Serviciul a raportat o eroare fără text (%1).</translation>
    </message>
    <message>
        <source>The service&apos;s answer holds an invalid %1: &quot;%2&quot;.</source>
        <translation>Răspunsul serviciului conține o valoare nevalidă pentru %1: „%2”.</translation>
    </message>
    <message>
        <source>The service&apos;s answer lacks its response code.</source>
        <translation>Răspunsului serviciului îi lipsește codul de răspuns.</translation>
    </message>
    <message>
        <source>The service&apos;s answer lacks its Response.</source>
        <translation>Răspunsului serviciului îi lipsește elementul Response.</translation>
    </message>
    <message>
        <source>The service answered with HTTP status %1.</source>
        <translation>Serviciul a răspuns cu starea HTTP %1.</translation>
    </message>
</context>
<context>
    <name>TAlertForm</name>
    <message>
        <source>Alerts</source>
        <translation>Alerte</translation>
    </message>
    <message>
        <source>Jump to</source>
        <translation>Salt la</translation>
    </message>
    <message>
        <source>Refresh list</source>
        <translation>Reîncarcă lista</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Închide</translation>
    </message>
    <message>
        <source>Next moment</source>
        <translation>Următorul moment</translation>
    </message>
    <message>
        <source>Current time</source>
        <translation>Ora curentă</translation>
    </message>
    <message>
        <source>Stay on top</source>
        <translation>Mereu deasupra</translation>
    </message>
    <message>
        <source>Compact view</source>
        <translation>Vizualizare compactă</translation>
    </message>
    <message>
        <source>due soon</source>
        <translation>scadent în curând</translation>
    </message>
    <message>
        <source>in progress</source>
        <translation>în desfășurare</translation>
    </message>
    <message>
        <source>passed</source>
        <translation>expirat</translation>
    </message>
    <message>
        <source>done</source>
        <translation>finalizat</translation>
    </message>
    <message>
        <source>Done tasks</source>
        <translation>Sarcini finalizate</translation>
    </message>
</context>
<context>
    <name>TAwayForm</name>
    <message>
        <source>Time away</source>
        <translation>Absență</translation>
    </message>
    <message>
        <source>Keep it as it was</source>
        <translation>Lasă așa cum a fost</translation>
    </message>
    <message>
        <source>Book it as Pause</source>
        <translation>Înregistrează ca Pauză</translation>
    </message>
    <message>
        <source>Stop when I left</source>
        <translation>Oprește de când am plecat</translation>
    </message>
</context>
<context>
    <name>TAwayTracking</name>
    <message numerus="yes">
        <source>You were away from %1 to %2 (%n minutes)</source>
        <translation>
            <numerusform>Ați lipsit de la %1 până la %2 (%n minut)</numerusform>
            <numerusform>Ați lipsit de la %1 până la %2 (%n minute)</numerusform>
            <numerusform>Ați lipsit de la %1 până la %2 (%n de minute)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TCloseMark</name>
    <message>
        <source>Close</source>
        <translation>Închide</translation>
    </message>
</context>
<context>
    <name>TConfirmationForm</name>
    <message>
        <source>More information</source>
        <translation>Mai multe informații</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Da</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nu</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmare</translation>
    </message>
</context>
<context>
    <name>TDesktopNotices</name>
    <message>
        <source>Open</source>
        <translation>Deschide</translation>
    </message>
</context>
<context>
    <name>TFileConfig</name>
    <message>
        <source>line %1 cannot be read</source>
        <translation>linia %1 nu poate fi citită</translation>
    </message>
    <message>
        <source>%1 lines cannot be read, the first is line %2</source>
        <translation>unele linii nu pot fi citite (%1), prima este linia %2</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>este un dosar</translation>
    </message>
    <message>
        <source>it cannot be opened: %1</source>
        <translation>nu poate fi deschis: %1</translation>
    </message>
    <message>
        <source>it cannot be read: %1</source>
        <translation>nu poate fi citit: %1</translation>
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
        <translation>linia %1 nu poate fi citită</translation>
    </message>
    <message>
        <source>line %1 and %2 more cannot be read</source>
        <translation>linia %1 și încă %2 nu pot fi citite</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>este un dosar</translation>
    </message>
    <message>
        <source>it cannot be opened: %1</source>
        <translation>nu poate fi deschis: %1</translation>
    </message>
    <message>
        <source>it cannot be read: %1</source>
        <translation>nu poate fi citit: %1</translation>
    </message>
</context>
<context>
    <name>TLogListForm</name>
    <message>
        <source>Log events</source>
        <translation>Evenimente din jurnal</translation>
    </message>
    <message>
        <source>Refresh list</source>
        <translation>Reîncarcă lista</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Închide</translation>
    </message>
    <message>
        <source>Log list</source>
        <translation>Lista jurnalului</translation>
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
        <translation>Deconectat</translation>
    </message>
    <message>
        <source>Zentrio - New log event, click to view it.</source>
        <translation>Zentrio - Eveniment nou în jurnal, faceți clic pentru a-l vedea.</translation>
    </message>
    <message>
        <source>Zentrio - Unchecked log event, click to view it.</source>
        <translation>Zentrio - Eveniment necitit în jurnal, faceți clic pentru a-l vedea.</translation>
    </message>
    <message>
        <source>New log event(s): %1</source>
        <translation>Evenimente noi în jurnal: %1</translation>
    </message>
    <message>
        <source>Zentrio - New alert, click to view it.</source>
        <translation>Zentrio - Alertă nouă, faceți clic pentru a o vedea.</translation>
    </message>
    <message>
        <source>Alert list</source>
        <translation>Lista alertelor</translation>
    </message>
    <message>
        <source>New alert(s): %1</source>
        <translation>Alerte noi: %1</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Eroare necunoscută</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Închide</translation>
    </message>
    <message>
        <source>The program communication protocol version is different from the version expected by Zentrio server, so the program can not run! A software update might fix the problem, upgrade now?</source>
        <translation>Versiunea protocolului de comunicare al programului diferă de cea așteptată de serverul Zentrio, așa că programul nu poate rula! O actualizare a programului ar putea rezolva problema. Actualizați acum?</translation>
    </message>
    <message>
        <source>Zentrio Notifier update failed, the program will not start!</source>
        <translation>Actualizarea Zentrio Notifier a eșuat, programul nu va porni!</translation>
    </message>
    <message>
        <source>Check connection</source>
        <translation>Verifică conexiunea</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Astăzi</translation>
    </message>
    <message>
        <source>Alerts</source>
        <translation>Alerte</translation>
    </message>
    <message>
        <source>Log list</source>
        <translation>Lista jurnalului</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Setări</translation>
    </message>
    <message>
        <source>New task</source>
        <translation>Sarcină nouă</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajutor</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Ieșire</translation>
    </message>
    <message>
        <source>Login error, make sure you typed the username or email and password!</source>
        <translation>Eroare de autentificare, verificați dacă ați introdus corect numele de utilizator sau adresa de e-mail și parola!</translation>
    </message>
    <message>
        <source>Failed to communicate with the Zentrio server, continue to run the program on disconnected state? The program is monitored continuously and is connected if possible.</source>
        <translation>Comunicarea cu serverul Zentrio a eșuat. Continuați rularea programului în starea deconectată? Programul verifică în permanență conexiunea și se conectează când este posibil.</translation>
    </message>
    <message>
        <source>No more recent version of the program on the Internet</source>
        <translation>Nu există o versiune mai recentă a programului pe Internet</translation>
    </message>
    <message>
        <source>Welcome in the Zentrio Notifier! Before you start to use, please read the Help</source>
        <translation>Bine ați venit în Zentrio Notifier! Înainte de a începe, vă rugăm să citiți Ajutorul</translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2. The program goes on with what it could read; the file&apos;s content is kept, it is never written over.</source>
        <translation>Fișierul %1 nu poate fi citit: %2. Programul continuă cu ce a putut citi; conținutul fișierului este păstrat și nu este niciodată suprascris.</translation>
    </message>
    <message>
        <source>This desktop has no notification area, so the Zentrio Notifier icon and its menu cannot be shown. The program keeps running.</source>
        <translation>Acest desktop nu are zonă de notificare, așa că pictograma Zentrio Notifier și meniul ei nu pot fi afișate. Programul continuă să ruleze.</translation>
    </message>
    <message>
        <source>Failed to communicate with the Zentrio server!</source>
        <translation>Comunicarea cu serverul Zentrio a eșuat!</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informație</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertisment</translation>
    </message>
    <message>
        <source>Connection state changed!</source>
        <translation>Starea conexiunii s-a schimbat!</translation>
    </message>
    <message>
        <source>Your settings and the program&apos;s files were moved from %1 to where this desktop keeps them: the settings to %2, the program&apos;s memory to %3.</source>
        <translation>Setările și fișierele programului au fost mutate din %1 acolo unde le păstrează acest desktop: setările în %2, memoria programului în %3.</translation>
    </message>
    <message>
        <source>Your settings and the program&apos;s files could not be moved from %1 (%2). They stay there and the program uses them there; it tries again at its next start.</source>
        <translation>Setările și fișierele programului nu au putut fi mutate din %1 (%2). Rămân acolo și programul le folosește de acolo; va încerca din nou la următoarea pornire.</translation>
    </message>
    <message>
        <source>These files could not be put back and are here now: %1</source>
        <translation>Aceste fișiere nu au putut fi puse înapoi și se află acum aici: %1</translation>
    </message>
    <message>
        <source>No desktop keyring took your passwords (%1). They are kept encoded in the settings file %2, which only you can read. The program asks the keyring again at its next start.</source>
        <translation>Niciun portchei al desktopului nu a preluat parolele (%1). Ele sunt păstrate codificate în fișierul de setări %2, pe care numai dumneavoastră îl puteți citi. Programul va încerca din nou portcheiul la următoarea pornire.</translation>
    </message>
</context>
<context>
    <name>TMessageForm</name>
    <message>
        <source>More information</source>
        <translation>Mai multe informații</translation>
    </message>
    <message>
        <source>Other function</source>
        <translation>Altă funcție</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mesaj</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertisment</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Eroare</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informație</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anulează</translation>
    </message>
    <message>
        <source>Relogin</source>
        <translation>Reautentificare</translation>
    </message>
</context>
<context>
    <name>TPasswordStore</name>
    <message>
        <source>the keyring gave back another password than it was given</source>
        <translation>portcheiul a returnat o altă parolă decât cea primită</translation>
    </message>
    <message>
        <source>the keyring gave no answer within %1 seconds</source>
        <translation>portcheiul nu a răspuns în %1 secunde</translation>
    </message>
</context>
<context>
    <name>TProgressForm</name>
    <message>
        <source>Progress</source>
        <translation>Progres</translation>
    </message>
</context>
<context>
    <name>TSettingsForm</name>
    <message>
        <source>Base settings</source>
        <translation>Setări de bază</translation>
    </message>
    <message>
        <source>Alert listener</source>
        <translation>Monitorizarea alertelor</translation>
    </message>
    <message>
        <source>       Alert listener </source>
        <translation>       Monitorizarea alertelor </translation>
    </message>
    <message>
        <source>Alert check interval (min)</source>
        <translation>Intervalul de verificare a alertelor (min)</translation>
    </message>
    <message>
        <source>Check interval (min):</source>
        <translation>Interval verificare (min):</translation>
    </message>
    <message>
        <source>Alert before (min)</source>
        <translation>Alertă în avans (min)</translation>
    </message>
    <message>
        <source>Alert before (min):</source>
        <translation>Alertă în avans (min):</translation>
    </message>
    <message>
        <source>Alert signal</source>
        <translation>Semnalul de alertă</translation>
    </message>
    <message>
        <source>Alert signal (.wav):</source>
        <translation>Semnalul de alertă (.wav):</translation>
    </message>
    <message>
        <source>Alert signal file</source>
        <translation>Fișierul semnalului de alertă</translation>
    </message>
    <message>
        <source>Select alert signal</source>
        <translation>Alege semnalul de alertă</translation>
    </message>
    <message>
        <source>Test alert signal</source>
        <translation>Testează semnalul de alertă</translation>
    </message>
    <message>
        <source>Delete alert signal</source>
        <translation>Șterge semnalul de alertă</translation>
    </message>
    <message>
        <source>Log listener</source>
        <translation>Monitorizarea jurnalului</translation>
    </message>
    <message>
        <source>       Log listener </source>
        <translation>       Monitorizarea jurnalului </translation>
    </message>
    <message>
        <source>Log check interval (min)</source>
        <translation>Intervalul de verificare a jurnalului (min)</translation>
    </message>
    <message>
        <source>Show window on new log event</source>
        <translation>Arată fereastra la eveniment nou</translation>
    </message>
    <message>
        <source>Log signal</source>
        <translation>Semnalul jurnalului</translation>
    </message>
    <message>
        <source>Log signal (.wav):</source>
        <translation>Semnal jurnal (.wav):</translation>
    </message>
    <message>
        <source>Log signal file</source>
        <translation>Fișierul semnalului jurnalului</translation>
    </message>
    <message>
        <source>Select log signal</source>
        <translation>Alege semnalul jurnalului</translation>
    </message>
    <message>
        <source>Test log signal</source>
        <translation>Testează semnalul jurnalului</translation>
    </message>
    <message>
        <source>Delete log signal</source>
        <translation>Șterge semnalul jurnalului</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Limbă</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Limbă:</translation>
    </message>
    <message>
        <source>&lt;Automatic&gt;</source>
        <translation>&lt;Automat&gt;</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>Maghiară</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Engleză</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>Română</translation>
    </message>
    <message>
        <source>Start with the desktop session</source>
        <translation>Pornește odată cu sesiunea desktop</translation>
    </message>
    <message>
        <source>Alert window on the screen center</source>
        <translation>Fereastra de alertă în centrul ecranului</translation>
    </message>
    <message>
        <source>Systray single click</source>
        <translation>Clic simplu pe pictograma de notificare</translation>
    </message>
    <message>
        <source>Fade in / out on show window</source>
        <translation>Ferestre care apar și dispar treptat</translation>
    </message>
    <message>
        <source>Time tracking enabled</source>
        <translation>Urmărirea timpului activată</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>Comunicare</translation>
    </message>
    <message>
        <source>Zentrio login</source>
        <translation>Autentificare Zentrio</translation>
    </message>
    <message>
        <source>Zentrio login </source>
        <translation>Autentificare Zentrio </translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nume de utilizator</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Utilizator:</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Parolă</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Parolă:</translation>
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
        <translation>Serverul proxy</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>Proxy port</source>
        <translation>Portul proxy</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Copy proxy settings from the desktop</source>
        <translation>Copiază setările proxy din desktop</translation>
    </message>
    <message>
        <source>Proxy authentication</source>
        <translation>Autentificare proxy</translation>
    </message>
    <message>
        <source>Proxy username</source>
        <translation>Numele de utilizator proxy</translation>
    </message>
    <message>
        <source>Proxy password</source>
        <translation>Parola proxy</translation>
    </message>
    <message>
        <source>Program upgrade</source>
        <translation>Actualizarea programului</translation>
    </message>
    <message>
        <source>        Program upgrade </source>
        <translation>        Actualizarea programului </translation>
    </message>
    <message>
        <source>Zentrio Notifier</source>
        <translation>Zentrio Notifier</translation>
    </message>
    <message>
        <source>Current version</source>
        <translation>Versiunea curentă</translation>
    </message>
    <message>
        <source>Check updates</source>
        <translation>Caută actualizări</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Închide</translation>
    </message>
    <message>
        <source>Program version</source>
        <translation>Versiunea programului</translation>
    </message>
    <message>
        <source>The current version of the Zentrio Notifier</source>
        <translation>Versiunea curentă a Zentrio Notifier</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Setări</translation>
    </message>
    <message>
        <source>Settings pages</source>
        <translation>Paginile setărilor</translation>
    </message>
    <message>
        <source> Base settings </source>
        <translation> Setări de bază </translation>
    </message>
    <message>
        <source> Communication </source>
        <translation> Comunicare </translation>
    </message>
    <message>
        <source>ver</source>
        <translation>ver</translation>
    </message>
    <message>
        <source>Select new log signal</source>
        <translation>Alege un semnal nou pentru jurnal</translation>
    </message>
    <message>
        <source>Sound files (*.wav)</source>
        <translation>Fișiere de sunet (*.wav)</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informație</translation>
    </message>
    <message>
        <source>Changing language settings requires program restart!</source>
        <translation>Schimbarea limbii necesită repornirea programului!</translation>
    </message>
    <message>
        <source>No more recent version of the program on the Internet</source>
        <translation>Nu există o versiune mai recentă a programului pe Internet</translation>
    </message>
    <message>
        <source>Zentrio Notifier update failed, the program will not start!</source>
        <translation>Actualizarea Zentrio Notifier a eșuat, programul nu va porni!</translation>
    </message>
    <message>
        <source>Changing proxy settings requires program restart!</source>
        <translation>Schimbarea setărilor proxy necesită repornirea programului!</translation>
    </message>
    <message>
        <source>Ask me when I come back after</source>
        <translation>Întreabă-mă când revin după</translation>
    </message>
    <message>
        <source>Minutes away before asking</source>
        <translation>Minute de absență înainte de întrebare</translation>
    </message>
    <message>
        <source>minutes away</source>
        <translation>minute de absență</translation>
    </message>
    <message>
        <source>Ask when I come back after some time away</source>
        <translation>Întreabă-mă când revin după o absență</translation>
    </message>
    <message>
        <source>Time away</source>
        <translation>Absență</translation>
    </message>
    <message>
        <source>Neither the idle time nor the screen lock can be read on this desktop, so the question after a time away stays off.</source>
        <translation>Pe acest desktop nu se pot citi nici timpul de inactivitate, nici blocarea ecranului, așa că întrebarea după o absență rămâne oprită.</translation>
    </message>
</context>
<context>
    <name>TTaskDoneRefusal</name>
    <message>
        <source>Error code</source>
        <translation>Cod de eroare</translation>
    </message>
    <message>
        <source>This task has been delegated by the other (%1), it can not be done!</source>
        <translation>Această sarcină a fost delegată de altcineva (%1), nu poate fi marcată ca finalizată!</translation>
    </message>
    <message>
        <source>This log event could not be marked as read:</source>
        <translation>Acest eveniment din jurnal nu a putut fi marcat ca citit:</translation>
    </message>
    <message>
        <source>This log event could not be marked as unread:</source>
        <translation>Acest eveniment din jurnal nu a putut fi marcat ca necitit:</translation>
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
        <translation>Urmărirea timpului Zentrio</translation>
    </message>
    <message>
        <source>Morning planning</source>
        <translation>Planificare de dimineață</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>Lucru</translation>
    </message>
    <message>
        <source>Interrupt</source>
        <translation>Întrerupere</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pauză</translation>
    </message>
    <message>
        <source>Time: </source>
        <translation>Timp: </translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Oprește</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Pornește</translation>
    </message>
</context>
<context>
    <name>TTimeTrackingTray</name>
    <message>
        <source>Time tracking</source>
        <translation>Urmărirea timpului</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Pornește</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Oprește</translation>
    </message>
    <message>
        <source>Today&apos;s list</source>
        <translation>Lista de azi</translation>
    </message>
    <message>
        <source>Next task</source>
        <translation>Următoarea sarcină</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Finalizat</translation>
    </message>
    <message>
        <source>Zentrio Time Tracking</source>
        <translation>Urmărirea timpului Zentrio</translation>
    </message>
</context>
<context>
    <name>TTodaysForm</name>
    <message>
        <source>Today&apos;s tasks</source>
        <translation>Sarcinile de azi</translation>
    </message>
    <message>
        <source>Time tracking</source>
        <translation>Urmărirea timpului</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Stare</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Pornește</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pauză</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Finalizat</translation>
    </message>
    <message>
        <source>Elapsed time</source>
        <translation>Timp scurs</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Comenzi</translation>
    </message>
    <message>
        <source>Time tracking enabled</source>
        <translation>Urmărirea timpului activată</translation>
    </message>
    <message>
        <source>Jump to</source>
        <translation>Salt la</translation>
    </message>
    <message>
        <source>Refresh list</source>
        <translation>Reîncarcă lista</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Închide</translation>
    </message>
    <message>
        <source>Today&apos;s list</source>
        <translation>Lista de azi</translation>
    </message>
    <message>
        <source>Time-tracking periods the service sent that cannot be read were left out:</source>
        <translation>Perioadele de urmărire a timpului trimise de serviciu care nu pot fi citite au fost omise:</translation>
    </message>
    <message>
        <source>working</source>
        <translation>în lucru</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>în pauză</translation>
    </message>
    <message>
        <source>work time today / in all: %1</source>
        <translation>timp de lucru azi / în total: %1</translation>
    </message>
</context>
<context>
    <name>TUpgradeOrchestrator</name>
    <message>
        <source>The upgrader&apos;s signature is missing.</source>
        <translation>Semnătura programului de actualizare lipsește.</translation>
    </message>
    <message>
        <source>The upgrader&apos;s signature does not match the publisher&apos;s key.</source>
        <translation>Semnătura programului de actualizare nu corespunde cheii editorului.</translation>
    </message>
    <message>
        <source>Communication error!</source>
        <translation>Eroare de comunicare!</translation>
    </message>
    <message>
        <source>Error code</source>
        <translation>Cod de eroare</translation>
    </message>
    <message>
        <source>New version (%1) is available from the Zentrio Notifier! The program will download the updates, because they always run the latest version.</source>
        <translation>Este disponibilă o versiune nouă (%1) a Zentrio Notifier! Programul va descărca actualizările, deoarece trebuie să ruleze mereu cea mai recentă versiune.</translation>
    </message>
    <message>
        <source>The download holds no upgrader.</source>
        <translation>Descărcarea nu conține programul de actualizare.</translation>
    </message>
    <message>
        <source>Zentrio Notifier downloading...</source>
        <translation>Zentrio Notifier se descarcă...</translation>
    </message>
</context>
<context>
    <name>TUserLoginForm</name>
    <message>
        <source>Username or email:</source>
        <translation>Nume de utilizator sau e-mail:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Parolă:</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>Arată parola</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Autentificare</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anulează</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Înregistrare</translation>
    </message>
    <message>
        <source>|</source>
        <translation>|</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajutor</translation>
    </message>
    <message>
        <source>Lost password</source>
        <translation>Parolă uitată</translation>
    </message>
    <message>
        <source>Zentrio login</source>
        <translation>Autentificare Zentrio</translation>
    </message>
    <message>
        <source>Login error, make sure you typed the username or email and password!</source>
        <translation>Eroare de autentificare, verificați dacă ați introdus corect numele de utilizator sau adresa de e-mail și parola!</translation>
    </message>
    <message>
        <source>Username or email</source>
        <translation>Nume de utilizator sau e-mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Parolă</translation>
    </message>
</context>
<context>
    <name>TVelkoLog</name>
    <message>
        <source>New comment submitted to task %0:s.</source>
        <translation>Comentariu nou trimis la sarcina %0:s.</translation>
    </message>
    <message>
        <source>Task %0:s delegated.</source>
        <translation>Sarcina %0:s a fost delegată.</translation>
    </message>
    <message>
        <source>Progress of task %0:s changed to %1:s%%.</source>
        <translation>Progresul sarcinii %0:s s-a schimbat la %1:s%%.</translation>
    </message>
    <message>
        <source>Task %0:s set done.</source>
        <translation>Sarcina %0:s a fost marcată ca finalizată.</translation>
    </message>
    <message>
        <source>Date of task %0:s changed.</source>
        <translation>Data sarcinii %0:s s-a schimbat.</translation>
    </message>
    <message>
        <source>Description of task %0:s changed.</source>
        <translation>Descrierea sarcinii %0:s s-a schimbat.</translation>
    </message>
    <message>
        <source>New file %1:s attached to task %0:s.</source>
        <translation>Fișierul nou %1:s a fost atașat la sarcina %0:s.</translation>
    </message>
    <message>
        <source>Attached file %1:s is updated of task %0:s.</source>
        <translation>Fișierul atașat %1:s al sarcinii %0:s a fost actualizat.</translation>
    </message>
    <message>
        <source>New e-mail task %0:s.</source>
        <translation>Sarcină nouă prin e-mail: %0:s.</translation>
    </message>
    <message>
        <source>Delegated task %0:s has been accepted.</source>
        <translation>Sarcina delegată %0:s a fost acceptată.</translation>
    </message>
    <message>
        <source>Delegated task %0:s has been unlinked.</source>
        <translation>Legătura cu sarcina delegată %0:s a fost eliminată.</translation>
    </message>
    <message>
        <source>New subtask has been added to this task: %0:s.</source>
        <translation>O subsarcină nouă a fost adăugată la această sarcină: %0:s.</translation>
    </message>
    <message>
        <source>Some subtasks have been modified for this task: %0:s.</source>
        <translation>Unele subsarcini ale acestei sarcini au fost modificate: %0:s.</translation>
    </message>
    <message>
        <source>Some subtasks have been deleted for this task: %0:s.</source>
        <translation>Unele subsarcini ale acestei sarcini au fost șterse: %0:s.</translation>
    </message>
    <message>
        <source>Status of one or more subtasks has been changed for the following task: %0:s.</source>
        <translation>Starea uneia sau mai multor subsarcini s-a schimbat pentru următoarea sarcină: %0:s.</translation>
    </message>
    <message>
        <source>Task %0:s has been removed from shared project.</source>
        <translation>Sarcina %0:s a fost eliminată din proiectul partajat.</translation>
    </message>
    <message>
        <source>Shared project %0:s has new task %1:s.</source>
        <translation>Proiectul partajat %0:s are o sarcină nouă: %1:s.</translation>
    </message>
    <message>
        <source>Project %0:s shared with you.</source>
        <translation>Proiectul %0:s a fost partajat cu dumneavoastră.</translation>
    </message>
    <message>
        <source>Shared project %0:s has new info %1:s.</source>
        <translation>Proiectul partajat %0:s are o informație nouă: %1:s.</translation>
    </message>
    <message>
        <source>Shared project (%0:s) has been unlinked.</source>
        <translation>Legătura cu proiectul partajat (%0:s) a fost eliminată.</translation>
    </message>
    <message>
        <source>You became owner of a shared project (%0:s).</source>
        <translation>Ați devenit proprietarul unui proiect partajat (%0:s).</translation>
    </message>
    <message>
        <source>You have been promoted to Admin of the %0:s project.</source>
        <translation>Ați fost promovat administrator al proiectului %0:s.</translation>
    </message>
    <message>
        <source>You have been removed as Admin from the %0:s project.</source>
        <translation>Ați fost eliminat din rolul de administrator al proiectului %0:s.</translation>
    </message>
    <message>
        <source>Shared project is archived (%0:s).</source>
        <translation>Proiectul partajat a fost arhivat (%0:s).</translation>
    </message>
    <message>
        <source>Shared project is dearchived (%0:s).</source>
        <translation>Proiectul partajat a fost dezarhivat (%0:s).</translation>
    </message>
    <message>
        <source>New file %1:s attached to info %0:s.</source>
        <translation>Fișierul nou %1:s a fost atașat la informația %0:s.</translation>
    </message>
    <message>
        <source>Attached file %1:s is updated of info %0:s.</source>
        <translation>Fișierul atașat %1:s al informației %0:s a fost actualizat.</translation>
    </message>
    <message>
        <source>New comment at the following information: %0:s</source>
        <translation>Comentariu nou la următoarea informație: %0:s</translation>
    </message>
    <message>
        <source>Information (%0:s) has been removed from shared project.</source>
        <translation>Informația (%0:s) a fost eliminată din proiectul partajat.</translation>
    </message>
    <message>
        <source>Partner is registered: %0:s</source>
        <translation>Partener înregistrat: %0:s</translation>
    </message>
    <message>
        <source>n./a.</source>
        <translation>indisponibil</translation>
    </message>
</context>
<context>
    <name>TVelkoResponse</name>
    <message>
        <source>Error</source>
        <translation>Eroare</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Cod</translation>
    </message>
</context>
</TS>
