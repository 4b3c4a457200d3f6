#pragma once

// Every text the user reads, in Italian, in one place: the window's captions, the boxes, the
// warnings, the notices' answers, the command line's help and the lines on stderr that speak
// Italian. A translation would be a second file of the same shape.

#include "shutdown_action.h"

#include <string>

namespace nuvra::text {

// The window.
inline constexpr const char* ShutdownTimePrompt = "Inserisci l'ora dello spegnimento";
inline constexpr const char* Arm = "Attiva";
inline constexpr const char* Disarm = "Disattiva";
inline constexpr const char* DisarmToolTip =
    "Annulla l'azione programmata; un orario di ogni giorno non si ripete più";
inline constexpr const char* FileMenu = "&File";
inline constexpr const char* ExitItem = "E&xit";
inline constexpr const char* OptionsMenu = "&Opzioni";
inline constexpr const char* SetTimeItem = "&Impostazione ora...";
inline constexpr const char* ActionMenu = "Azione";
inline constexpr const char* DailyItem = "Ogni &giorno";
inline constexpr const char* ProgramEndItem = "&Quando termina un programma...";
inline constexpr const char* ChooseProgramPrompt =
    "Il programma alla cui fine, dopo un minuto di avviso, viene l'azione scelta:";
inline constexpr const char* IdleItem = "Dopo N minuti di i&nattività...";
inline constexpr const char* IdleMinutesPrompt =
    "Dopo quanti minuti senza usare tastiera o mouse (da 1 a 1439)? Un minuto di avviso precede "
    "l'azione scelta.";
inline constexpr const char* NoProgramsRunning = "Nessun tuo programma è in esecuzione.";
// A program in the list to choose from: its name, its process number, its window's title.
inline std::string programItem(const std::string& name, int pid, const std::string& title) {
    return name + " (" + std::to_string(pid) + ")" + (title.empty() ? "" : " - " + title);
}
// The action's radio item in the Azione submenu.
inline const char* actionItem(ShutdownAction action) {
    switch (action) {
    case ShutdownAction::Reboot:
        return "&Riavvia";
    case ShutdownAction::Suspend:
        return "&Sospendi";
    case ShutdownAction::Hibernate:
        return "&Iberna";
    case ShutdownAction::Logout:
        return "&Termina la sessione";
    case ShutdownAction::Lock:
        return "&Blocca lo schermo";
    case ShutdownAction::PowerOff:
        break;
    }
    return "&Spegni";
}
// What the action is called in the caption, before when it comes.
inline const char* actionVerb(ShutdownAction action) {
    switch (action) {
    case ShutdownAction::Reboot:
        return "Riavvio";
    case ShutdownAction::Suspend:
        return "Sospendo";
    case ShutdownAction::Hibernate:
        return "Iberno";
    case ShutdownAction::Logout:
        return "Termino la sessione";
    case ShutdownAction::Lock:
        return "Blocco lo schermo";
    case ShutdownAction::PowerOff:
        break;
    }
    return "Spengo";
}
// The caption while armed; a time armed every day says so.
inline std::string armedCaption(const std::string& shutdownTime,
                                ShutdownAction action = ShutdownAction::PowerOff,
                                bool daily = false) {
    return std::string(actionVerb(action)) + (daily ? " ogni giorno alle " : " alle ") +
           shutdownTime;
}
// Armed for the end of a program (its name as it can be shown) or for the user's idleness.
inline std::string awaitingProgramCaption(const std::string& name, int pid, ShutdownAction action) {
    // A state that came without the name (the Windows channel) names the process.
    if (name.empty())
        return std::string(actionVerb(action)) + " quando termina il processo " +
               std::to_string(pid);
    return std::string(actionVerb(action)) + " quando termina " + name + " (" +
           std::to_string(pid) + ")";
}
inline std::string awaitingIdleCaption(int minutes, ShutdownAction action) {
    return std::string(actionVerb(action)) + " dopo " + std::to_string(minutes) +
           (minutes == 1 ? " minuto" : " minuti") + " di inattività";
}

// The boxes.
inline constexpr const char* BoxTitle = "Nuvra";
inline constexpr const char* Cancel = "Annulla";
inline constexpr const char* SetTimePrompt = "Inserisci l'ora nel formato 00:00:00";
inline std::string invalidTime(const std::string& typed) {
    return "Orario inserito non valido... " + typed;
}
// The system's reason, in Italian, after the words that say what failed.
inline std::string refusedTime(const std::string& reason) {
    return "Impossibile impostare l'ora: " + reason;
}

// The warnings before the action, and the answers on them.
inline std::string warningTitle(const std::string& shutdownTime, ShutdownAction action) {
    switch (action) {
    case ShutdownAction::Reboot:
        return "Riavvio alle " + shutdownTime;
    case ShutdownAction::Suspend:
        return "Sospensione alle " + shutdownTime;
    case ShutdownAction::Hibernate:
        return "Ibernazione alle " + shutdownTime;
    case ShutdownAction::Logout:
        return "Fine della sessione alle " + shutdownTime;
    case ShutdownAction::Lock:
        return "Blocco dello schermo alle " + shutdownTime;
    case ShutdownAction::PowerOff:
        break;
    }
    return "Spegnimento alle " + shutdownTime;
}
inline std::string warningBody(int minutesAhead, ShutdownAction action) {
    std::string body = "Il computer ";
    switch (action) {
    case ShutdownAction::Logout:
        body = "La sessione terminerà";
        break;
    case ShutdownAction::Lock:
        body = "Lo schermo si bloccherà";
        break;
    case ShutdownAction::PowerOff:
        body += "si spegnerà";
        break;
    case ShutdownAction::Reboot:
        body += "si riavvierà";
        break;
    case ShutdownAction::Suspend:
        body += "andrà in sospensione";
        break;
    case ShutdownAction::Hibernate:
        body += "andrà in ibernazione";
        break;
    }
    if (minutesAhead == 1)
        return body + " tra 1 minuto.";
    return body + " tra " + std::to_string(minutesAhead) + " minuti.";
}
inline constexpr const char* Snooze = "Rimanda di 10 minuti";
// What holds the action back, added to a warning's body: a lock and why it was taken, as its
// program says; the locks past the first three are counted.
inline std::string blockedBy(const std::string& who, const std::string& why) {
    return "Bloccato da: " + who + (why.empty() ? "" : " (" + why + ")");
}
inline std::string andOthers(int count) {
    return "e altri " + std::to_string(count);
}
inline constexpr const char* Show = "Mostra";
inline constexpr const char* DisarmItem = "&Disattiva";
inline constexpr const char* SnoozeItem = "&Rimanda di 10 minuti";
inline constexpr const char* ShowItem = "&Mostra";

// Why the computer's clock was not set.
inline constexpr const char* AutomaticSyncReason =
    "la sincronizzazione automatica dell'ora è attiva: disattivala prima di impostare l'ora a "
    "mano";
inline constexpr const char* PermissionDeniedReason =
    "permesso negato dall'amministratore di sistema";
inline constexpr const char* ServiceUnavailableReason =
    "il servizio dell'ora di sistema (systemd-timedated) non è disponibile";
inline constexpr const char* OtherRefusalReason = "il sistema ha rifiutato la richiesta: ";
inline constexpr const char* RequestStillPendingReason =
    "una richiesta precedente di impostare l'ora attende ancora risposta";

// Opzioni › Avvia all'accesso: the program started with the user's session. A binding that
// cannot arrange it, undo it or tell it says what failed, naming the file or the registry value
// so that a person can find it, with the system's own reason after.
inline constexpr const char* LoginStartItem = "Avvia all'accesso";
inline std::string loginStartNotChanged(bool enabling, const std::string& reason) {
    return std::string(enabling ? "Impossibile attivare" : "Impossibile disattivare") +
           " l'avvio all'accesso: " + reason;
}
inline std::string loginStartUnknown(const std::string& reason) {
    return "impossibile sapere se Nuvra si avvia all'accesso: " + reason;
}
inline std::string fileNamed(const std::string& path) {
    return "il file " + path;
}
inline std::string registryValueNamed(const std::string& value, const std::string& key) {
    return "il valore " + value + " della chiave del registro " + key;
}
inline std::string cannotRead(const std::string& what, const std::string& reason) {
    return "impossibile leggere " + what + " (" + reason + ")";
}
inline std::string cannotWrite(const std::string& what, const std::string& reason) {
    return "impossibile scrivere " + what + " (" + reason + ")";
}
inline std::string cannotRemove(const std::string& what, const std::string& reason) {
    return "impossibile eliminare " + what + " (" + reason + ")";
}
inline std::string cannotCreateFolder(const std::string& folder, const std::string& reason) {
    return "impossibile creare la cartella " + folder + " (" + reason + ")";
}
inline std::string fileInsteadOfFolder(const std::string& path) {
    return path + " è un file, non una cartella";
}
inline constexpr const char* NoConfigFolder =
    "non c'è una cartella di configurazione (né XDG_CONFIG_HOME né HOME sono impostate)";
inline std::string programPathUnknown(const std::string& reason) {
    return "impossibile trovare il percorso del programma (" + reason + ")";
}
inline std::string programPathNotWritable(const std::string& path) {
    return "il percorso del programma " + path +
           " ha caratteri che una voce di avvio automatico non può contenere";
}
inline std::string windowsError(unsigned long code, const std::string& words) {
    return "errore " + std::to_string(code) + (words.empty() ? "" : ": " + words);
}

// Why the closing keys will not reach the active window on a Wayland desktop, where they go
// through the desktop's portal.
inline constexpr const char* PortalMissingReason =
    "nessun portale del desktop offre il controllo remoto della tastiera "
    "(org.freedesktop.portal.RemoteDesktop), e senza di esso i tasti di chiusura raggiungono "
    "solo le finestre X11";
inline constexpr const char* PortalRefusedReason =
    "il permesso di controllare la tastiera è stato negato";
inline constexpr const char* PortalNoAnswerReason = "il portale del desktop non ha risposto";
inline constexpr const char* PortalFailedReason =
    "il portale del desktop non è riuscito ad aprire la sessione di controllo remoto";
inline constexpr const char* PortalEndedReason =
    "il desktop ha chiuso la sessione di controllo remoto";
inline std::string keysWillNotCloseWindow(const std::string& reason) {
    return "La finestra attiva non verrà chiusa prima dello spegnimento: " + reason +
           ".\nLo spegnimento avverrà comunque all'ora stabilita.";
}

// The program whose end the switch-off waits for, when it cannot be waited for.
inline std::string programNotRunning(int pid) {
    return "nessun programma in esecuzione ha il numero di processo " + std::to_string(pid);
}
// `name` as it can be shown, or empty when it could not be read.
inline std::string programOfAnotherUser(int pid, const std::string& name) {
    return "il processo " + std::to_string(pid) + (name.empty() ? "" : " (" + name + ")") +
           " non è un tuo programma: appartiene a un altro utente o al sistema";
}
inline std::string programIsThisClock(int pid) {
    return "il processo " + std::to_string(pid) + " è Nuvra stesso";
}
inline std::string programNameNotOne(const std::string& name, std::size_t count) {
    if (count == 0)
        return "nessuno dei tuoi programmi in esecuzione si chiama \"" + name + "\"";
    return "ci sono " + std::to_string(count) + " tuoi programmi in esecuzione che si chiamano \"" +
           name + "\": indica quale con il numero del processo";
}
// The system's reason follows, as it gives it.
inline std::string programNotWatched(int pid, const std::string& reason) {
    return "impossibile seguire il processo " + std::to_string(pid) + ": " + reason;
}
inline std::string programsNotListed(const std::string& reason) {
    return "impossibile elencare i programmi in esecuzione: " + reason;
}

// The command line and the start.
inline constexpr const char* Usage =
    "Uso: nuvra [--simulate] [--at HH:MM [--daily] | --in MINUTI | --after PROGRAMMA |\n"
    "            --idle MINUTI] [--action AZIONE]\n"
    "       nuvra --cancel | --status\n"
    "       nuvra --autostart [--simulate]\n"
    "\n"
    "Orologio da parete che spegne il computer all'ora indicata.\n"
    "Scrivi l'ora (HH:MM) nella casella e premi \"Attiva\"; \"Disattiva\" annulla.\n"
    "Un solo orologio per sessione: se Nuvra è già aperto, le opzioni valgono per quello.\n"
    "\n"
    "Opzioni:\n"
    "  --at HH:MM        programma lo spegnimento a quell'ora, come nella casella\n"
    "  --daily           con --at: ogni giorno a quell'ora, anche dopo un riavvio,\n"
    "                    finché non si annulla (come Opzioni > Ogni giorno)\n"
    "  --in MINUTI       programma lo spegnimento tra MINUTI minuti (da 1 a 1439)\n"
    "  --after PROGRAMMA programma lo spegnimento alla fine di quel tuo programma\n"
    "                    (il numero del processo, o il nome se uno solo è in\n"
    "                    esecuzione); un avviso lo precede di un minuto\n"
    "  --idle MINUTI     programma lo spegnimento dopo MINUTI minuti (da 1 a 1439) senza\n"
    "                    usare tastiera o mouse; un avviso lo precede di un minuto\n"
    "  --action AZIONE   con --at, --in, --after o --idle: poweroff, reboot, suspend, hibernate,\n"
    "                    logout o lock\n"
    "                    (altrimenti quella scelta nel menu Azione)\n"
    "  --cancel          annulla lo spegnimento programmato, anche quello di ogni giorno\n"
    "  --status          dice se uno spegnimento è programmato, e per quando\n"
    "                    (stato d'uscita 0 se programmato, 1 se no)\n"
    "  --autostart       l'avvio con la sessione: l'orologio parte ridotto a icona; se è\n"
    "                    già aperto, resta com'è e nulla viene scritto\n"
    "  --simulate        prova senza rischi: i tasti, le richieste di spegnimento e i\n"
    "                    cambi d'ora vengono scritti sullo standard output, non eseguiti\n"
    "  --help            mostra questo aiuto ed esce\n"
    "  --version         mostra la versione ed esce\n"
    "\n"
    "Stato d'uscita: 0 se riuscito; 1 se --status non trova uno spegnimento programmato;\n"
    "2 per un'ora rifiutata o un'opzione sbagliata; 3 se il Nuvra in esecuzione non si\n"
    "può raggiungere o non risponde; 4 se non c'è un bus di sessione.\n";
inline std::string unknownOption(const std::string& option) {
    return "opzione sconosciuta: " + option;
}
inline std::string missingValue(const std::string& option) {
    return "manca il valore dell'opzione " + option;
}
inline std::string conflictingOptions(const std::string& first, const std::string& second) {
    return "le opzioni " + first + " e " + second + " non vanno insieme";
}
inline std::string invalidCountdown(const std::string& minutes) {
    return "minuti non validi: " + minutes + " (un numero intero da 1 a 1439)";
}
inline std::string invalidIdleMinutes(const std::string& minutes) {
    return "minuti di inattività non validi: " + minutes + " (un numero intero da 1 a 1439)";
}
inline std::string unknownAction(const std::string& action) {
    return "azione sconosciuta: " + action +
           " (poweroff, reboot, suspend, hibernate, logout o lock)";
}
inline std::string actionWithoutTime() {
    return "l'opzione --action va usata con --at, --in, --after o --idle";
}
inline std::string invalidProgramChoice(const std::string& program) {
    return "programma non valido: " + program +
           " (il numero di un processo, da 1 a 2147483647, oppure un nome di al massimo 64 byte "
           "senza '/' né caratteri di controllo)";
}
inline constexpr const char* HibernateUnavailable = "il sistema non consente l'ibernazione";
inline constexpr const char* RequestTooLong = "richiesta troppo lunga (al massimo 64 caratteri)";
// A request that reaches a clock already on its way out.
inline constexpr const char* ClockClosing = "Nuvra si sta chiudendo";
// What --status and --cancel answer; --status prints the armed caption when armed.
inline constexpr const char* NothingArmed = "Nessuno spegnimento programmato";
inline constexpr const char* ArmingCancelled = "Spegnimento programmato annullato";
inline constexpr const char* NotRunning = "Nuvra non è in esecuzione";
inline constexpr const char* DailyNeedsTimeOfDay =
    "ogni giorno vale solo per un'ora del giorno (--at HH:MM), non per un conto alla rovescia";
inline std::string unreachableClock(const std::string& reason) {
    return "impossibile raggiungere il Nuvra in esecuzione: " + reason;
}
inline std::string noSessionBus(const std::string& reason) {
    return "nessun bus di sessione, impossibile cercare un Nuvra in esecuzione: " + reason;
}
// Why the running clock could not be reached, the reason in unreachableClock's line. `what` is
// an infinitive, as in clockFailedTo("disattivare lo spegnimento").
inline std::string busSilentOnClock(const std::string& reason) {
    return "il bus di sessione non dice se un Nuvra è in esecuzione (" + reason + ")";
}
inline constexpr const char* ClaimedButSilent =
    "un altro avvio di Nuvra tiene l'orologio della sessione ma non risponde";
inline std::string clockFailedTo(const std::string& what) {
    return "il Nuvra in esecuzione non è riuscito a " + what +
           "; il suo standard error dice perché";
}
inline constexpr const char* CarryOutRequest = "eseguire la richiesta";
inline std::string clockMisreadRequest(const std::string& what) {
    return "il Nuvra in esecuzione non ha capito la richiesta di " + what;
}
inline constexpr const char* AnswerIsNotState =
    "la risposta del Nuvra in esecuzione non è il suo stato";
inline std::string clockStayedBusy(int seconds) {
    return "il Nuvra in esecuzione è rimasto occupato per " + std::to_string(seconds) + " s";
}
inline std::string clockDidNotAnswer(int seconds) {
    return "il Nuvra in esecuzione non ha risposto entro " + std::to_string(seconds) + " s";
}
// The system's own words for `error`, when it has any, follow the code.
inline std::string requestNotSent(unsigned long error, const std::string& words) {
    return "impossibile inviare la richiesta: errore " + std::to_string(error) +
           (words.empty() ? std::string() : " (" + words + ")");
}
inline constexpr const char* RequestNotPrepared =
    "questo avvio non è riuscito a preparare la richiesta; il motivo è nella riga precedente";
// The reason is the program's own, in English for the session's log, on the line before.
inline constexpr const char* CannotStart =
    "impossibile avviare l'orologio; il motivo è nella riga precedente";
inline constexpr const char* NoDisplay =
    "nessuno schermo grafico disponibile (le variabili DISPLAY e WAYLAND_DISPLAY non sono "
    "impostate).\nAvvia Nuvra dalla sessione del desktop, oppure indica lo schermo, per "
    "esempio: DISPLAY=:0 nuvra";
inline std::string displayUnreachable(const std::string& display) {
    return "impossibile collegarsi allo schermo grafico " + display +
           " (il server X non risponde o non concede l'accesso).\nAvvia Nuvra dalla sessione "
           "del desktop.";
}
// printf format: the display's name.
inline constexpr const char* DisplayLostFormat =
    "nuvra: il collegamento allo schermo grafico %s si è interrotto (il server grafico è "
    "terminato?); l'orologio si chiude\n";

// What --simulate prints in place of acting.
inline std::string simulatedKeys(const std::string& keyText, bool wait) {
    return "tasti \"" + keyText + "\"" + (wait ? " (attendendo che siano elaborati)" : "");
}
// Said after each key text on Wayland sessions, where the keys could take either way, with
// the keysyms the portal would be sent.
inline std::string simulatedKeyRoute(bool portal, const std::string& keysyms) {
    return portal ? " tramite il portale del desktop (Wayland), keysym: " + keysyms
                  : " tramite XTest (nessun portale: solo finestre X11)";
}
inline constexpr const char* SimulatedPowerOff =
    "richiesta di spegnimento del computer (non inviata)";
inline constexpr const char* SimulatedReboot = "richiesta di riavvio del computer (non inviata)";
inline constexpr const char* SimulatedLogout = "richiesta di terminare la sessione (non inviata)";
inline constexpr const char* SimulatedLock = "richiesta di bloccare lo schermo (non inviata)";
inline std::string simulatedSleep(ShutdownAction action) {
    return std::string("richiesta di ") +
           (action == ShutdownAction::Hibernate ? "ibernazione" : "sospensione") +
           " del computer (non inviata)";
}
inline std::string simulatedLoginStart(bool enabling) {
    return enabling ? "registrazione dell'avvio all'accesso (non eseguita)"
                    : "rimozione dell'avvio all'accesso (non eseguita)";
}
inline std::string simulatedSetTime(const std::string& timeText) {
    return "impostazione dell'ora di sistema alle " + timeText + " (non eseguita)";
}

} // namespace nuvra::text
