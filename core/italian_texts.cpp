/*
 * Builds Italian texts by joining fixed words with the caller's values: the armed caption, the
 * refusals of a typed or set time, the warning's title and body, the help, and the lines printed
 * for an unknown option, an unreachable display and simulated acts.
 */
#include "italian_texts.h"

namespace nuvra::text {

std::string armedCaption(const std::string& shutdownTime) {
    return "Spengo alle " + shutdownTime;
}

// The typed text follows as it is, so an empty one leaves the sentence ending in the dots and a
// blank.
std::string invalidTime(const std::string& typed) {
    return "Orario inserito non valido... " + typed;
}

std::string refusedTime(const std::string& reason) {
    return "Impossibile impostare l'ora: " + reason;
}

std::string warningTitle(const std::string& shutdownTime) {
    return "Spegnimento alle " + shutdownTime;
}

// Only 1 takes the singular; 0 gives "tra 0 minuti".
std::string warningBody(int minutesAhead) {
    if (minutesAhead == 1)
        return "Il computer si spegnerà tra 1 minuto.";
    return "Il computer si spegnerà tra " + std::to_string(minutesAhead) + " minuti.";
}

// This help lists only --simulate, --help and --version.
std::string usage() {
    return "Uso: nuvra [--simulate]\n"
           "\n"
           "Orologio da parete che spegne il computer all'ora indicata.\n"
           "Scrivi l'ora (HH:MM) nella casella e premi \"Attiva\"; \"Disattiva\" annulla.\n"
           "\n"
           "Opzioni:\n"
           "  --simulate   prova senza rischi: i tasti, le richieste di spegnimento e i\n"
           "               cambi d'ora vengono scritti sullo standard output, non eseguiti\n"
           "  --help       mostra questo aiuto ed esce\n"
           "  --version    mostra la versione ed esce\n";
}

std::string unknownOption(const std::string& option) {
    return "opzione sconosciuta: " + option;
}

std::string displayUnreachable(const std::string& display) {
    return "impossibile collegarsi allo schermo grafico " + display +
           " (il server X non risponde o non concede l'accesso).\nAvvia Nuvra dalla sessione "
           "del desktop.";
}

// With wait, the line adds that the keys are waited on until they are handled.
std::string simulatedKeys(const std::string& keyText, bool wait) {
    return "tasti \"" + keyText + "\"" + (wait ? " (attendendo che siano elaborati)" : "");
}

std::string simulatedSetTime(const std::string& timeText) {
    return "impostazione dell'ora di sistema alle " + timeText + " (non eseguita)";
}

} // namespace nuvra::text
