#include "program_arguments.h"

#include "nuvra_project.h"

namespace nuvra {

CommandLineRequest parseArguments(const std::vector<std::string>& args) {
    CommandLineRequest request;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            request.action = CommandLineRequest::Action::Help;
            return request;
        }
        if (arg == "--version" || arg == "-v") {
            request.action = CommandLineRequest::Action::Version;
            return request;
        }
        if (arg == "--simulate") {
            request.simulate = true;
            continue;
        }
        request.action = CommandLineRequest::Action::Error;
        request.error = "opzione sconosciuta: " + arg;
        return request;
    }
    return request;
}

std::string usageText() {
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

std::string versionText() {
    return "Nuvra " NUVRA_VERSION "\n";
}

} // namespace nuvra
