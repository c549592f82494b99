/*
 * Parses the arguments in three steps: the device options are taken out of argv first, then one
 * pass sorts the rest into flags and plain words, and last the words are matched to a command and
 * checked against the flags. Everything is gathered in a local request that reaches the caller
 * only when all checks pass. The first problem found ends the parse with one message. The help
 * text is kept separately below, so a new command or option has to be added both to the parser and
 * to that text.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cstring>
#include <vector>

using engine::plain;

// On failure *out is untouched and *error is set. For help and version only out->command is
// written, so the other fields keep what the caller had in them.
bool parse_command_line(int& argc, char** argv, CliRequest* out, engine::Line* error)
{
    CliRequest request;
    std::string device_error;
    // Has to run before the loop below, which knows no device option and would refuse one as
    // unknown. It also lowers argc, so the loop sees only what is left.
    if (!take_device_options(argc, argv, &request.device, &device_error)) {
        *error = plain(device_error);
        return false;
    }

    // --help and --version win over everything else, as usual.
    std::vector<const char*> words;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Only the first "--" is swallowed. After it everything is a plain word, so "verify --
        // -x.bin" names the file -x.bin, and a second "--" would be a word too.
        if (!options_done && std::strcmp(arg, "--") == 0) {
            options_done = true;
            continue;
        }
        // A lone "-" and an empty argument count as words. arg[1] is read only once arg[0] is
        // known to be '-', so an empty string is not read past its end.
        if (!options_done && arg[0] == '-' && arg[1] != '\0') {
            if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
                // Returns before the checks on words, so no command or FILE is needed.
                out->command = CliCommand::help;
                return true;
            }
            if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-v") == 0) {
                out->command = CliCommand::version;
                return true;
            }
            if (std::strcmp(arg, "--force") == 0) {
                request.force = true;
                continue;
            }
            if (std::strcmp(arg, "--full") == 0) {
                request.full = true;
                continue;
            }
            if (std::strcmp(arg, "--rom") == 0 || std::strncmp(arg, "--rom=", 6) == 0) {
                // Index 5 is the terminating zero in "--rom" and the '=' in "--rom=FILE", whose
                // value then starts at index 6.
                const bool joined = arg[5] == '=';
                // The test for a missing next argument comes first, so argv[i + 1] is read only
                // when it exists. Empty values are refused in both forms, which lets a non-empty
                // request.rom stand for "--rom was given" further down.
                if ((!joined && i + 1 >= argc) || (joined && arg[6] == '\0') ||
                    (!joined && argv[i + 1][0] == '\0')) {
                    *error = KESTREL_TR("Cli", "--rom needs the name of a ROM image FILE");
                    return false;
                }
                // ++i steps over the value so that it is not taken for a word. The value is used
                // whatever it looks like: "--rom --map" names a file called --map. When --rom is
                // repeated, the last one counts.
                request.rom = joined ? arg + 6 : argv[++i];
                continue;
            }
            if (std::strcmp(arg, "--each") == 0) {
                request.each = true;
                continue;
            }
            if (std::strcmp(arg, "--map") == 0) {
                request.map = true;
                continue;
            }
            *error = KESTREL_TR("Cli", "unknown option '%1'").arg(plain(arg));
            return false;
        }
        words.push_back(arg);
    }

    if (words.empty()) {
        *error = KESTREL_TR(
            "Cli", "no command given (info, dump FILE, flash FILE, verify FILE or identify FILE...)");
        return false;
    }
    const char* command = words[0];
    // Counts the command word itself: 2 is the command and its FILE, 1 is the command alone.
    size_t wanted = 2;
    if (std::strcmp(command, "info") == 0) {
        request.command = CliCommand::info;
        wanted = 1;
    } else if (std::strcmp(command, "dump") == 0) {
        request.command = CliCommand::dump;
    } else if (std::strcmp(command, "flash") == 0) {
        request.command = CliCommand::flash;
    } else if (std::strcmp(command, "verify") == 0) {
        request.command = CliCommand::verify;
    } else if (std::strcmp(command, "identify") == 0) {
        request.command = CliCommand::identify;
    } else if (std::strcmp(command, "backup-save") == 0) {
        request.command = CliCommand::backup_save;
    } else if (std::strcmp(command, "restore-save") == 0) {
        request.command = CliCommand::restore_save;
    } else {
        *error = KESTREL_TR("Cli", "unknown command '%1'").arg(plain(command));
        return false;
    }
    // identify takes one FILE or more, the others exactly the words wanted.
    const bool many = request.command == CliCommand::identify;
    // Only the words the command will use are checked for being empty. With "dump a b", given is 2
    // and just "a" is looked at; the surplus "b" is reported below. For "info" given is 1 and the
    // range is empty.
    const size_t given = many ? words.size() : std::min(words.size(), wanted);
    const bool empty_file = std::any_of(words.begin() + 1, words.begin() + static_cast<long>(given),
                                        [](const char* w) { return w[0] == '\0'; });
    if (words.size() < wanted || empty_file) {
        // A batch of dumps goes into a folder, never into one file.
        if (request.each && request.command == CliCommand::dump)
            *error = KESTREL_TR("Cli", "'dump --each' needs a FOLDER");
        else
            *error = KESTREL_TR("Cli", "'%1' needs a FILE").arg(plain(command));
        return false;
    }
    // words[wanted] is the first surplus word: for "info x" that is words[1], for "dump a b"
    // words[2].
    if (!many && words.size() > wanted) {
        *error = KESTREL_TR("Cli", "unexpected argument '%1'").arg(plain(words[wanted]));
        return false;
    }
    // The flags are checked against the command only here because options may come before it, as
    // in "--force flash FILE", when the loop does not know the command yet.
    if (request.force && request.command != CliCommand::flash &&
        request.command != CliCommand::restore_save) {
        *error = KESTREL_TR("Cli", "--force is for flash and restore-save only");
        return false;
    }
    if (!request.rom.empty() && request.command != CliCommand::backup_save &&
        request.command != CliCommand::restore_save) {
        *error = KESTREL_TR("Cli", "--rom is for backup-save and restore-save only");
        return false;
    }
    if (request.full && request.command != CliCommand::flash) {
        *error = KESTREL_TR("Cli", "--full is for flash only");
        return false;
    }
    if (request.each && request.command != CliCommand::dump) {
        *error = KESTREL_TR("Cli", "--each is for dump only");
        return false;
    }
    // Names the commands that refuse the option, where the checks above name those that accept it;
    // a new command therefore takes --map unless it is added here.
    if (request.map && (request.command == CliCommand::info || request.command == CliCommand::identify)) {
        *error = KESTREL_TR("Cli", "--map is for dump, flash, verify, backup-save and restore-save only");
        return false;
    }
    // identify fills files and leaves file empty, even for a single FILE; the other commands do
    // the reverse, and info leaves both empty.
    if (many)
        request.files.assign(words.begin() + 1, words.end());
    else if (wanted == 2)
        request.file = words[1];
    *out = request;
    return true;
}

// The adjacent literals join into one string, so the whole help is a single text to translate, and
// a change to any line of it changes the source text of the whole.
engine::Piece usage_text()
{
    return KESTREL_TR("Cli",
                      "Usage: kestrel-cli [--device DIR | --simulate[=CART]] COMMAND [FILE]\n"
                      "\n"
                      "Commands:\n"
                      "  info             show the adapter, the flash cartridge and the game\n"
                      "  dump FILE        read the cartridge into the ROM image FILE\n"
                      "  dump FOLDER      the same into a new file in FOLDER named after the game\n"
                      "  flash FILE       write the ROM image FILE into a flash cartridge; only the\n"
                      "                   sectors that differ from it are erased and written\n"
                      "  verify FILE      compare the cartridge with the ROM image FILE, writing\n"
                      "                   nothing\n"
                      "  identify FILE...\n"
                      "                   tell what each ROM image FILE is: its sums, the known good\n"
                      "                   dump or the game it matches, its header; needs no adapter\n"
                      "  backup-save FILE back up the save of the cartridge into the .ngf file FILE\n"
                      "  backup-save FOLDER\n"
                      "                   the same into a new file in FOLDER named after the game\n"
                      "  restore-save FILE\n"
                      "                   write the save in the .ngf file FILE back into the\n"
                      "                   cartridge, after a copy of what it holds now\n"
                      "\n"
                      "Options:\n"
                      "  --force          flash: also a FILE without a cartridge header;\n"
                      "                   restore-save: also a FILE named after another game\n"
                      "  --rom FILE       backup-save, restore-save on a flash cartridge: the image\n"
                      "                   it was flashed with, which tells the save from the game\n"
                      "  --full           flash: erase, write and read back all that the image\n"
                      "                   needs, whatever the cartridge holds\n"
                      "  --each           dump FOLDER: one cartridge after another, each when Enter\n"
                      "                   is pressed, until the end of input; then a summary\n"
                      "  --map            dump, flash, verify, backup-save, restore-save: after the\n"
                      "                   job, a map of the cartridge's sectors, a line per chip\n"
                      "  --device DIR     use the adapter volume mounted at DIR, without a scan\n"
                      "  --simulate       use a simulated adapter holding a demo cartridge\n"
                      "  --simulate=CART  use a simulated adapter whose cartridge is the file CART\n"
                      "                   (created erased when missing, kept up to date; a file\n"
                      "                   the simulator did not make is only read)\n"
                      "  --simulate=official\n"
                      "                   use a simulated official cartridge holding a save (also\n"
                      "                   official-8mbit, official-4mbit)\n"
                      "  -h, --help       show this help and exit\n"
                      "  -v, --version    show the version and exit\n"
                      "\n"
                      "Ctrl-C stops any command at its next step.\n"
                      "Exit status: 0 success (verify: the cartridge holds FILE; identify: every\n"
                      "FILE is a known good dump), 1 failure, a difference or stopped, 2 usage\n"
                      "error.\n");
}
