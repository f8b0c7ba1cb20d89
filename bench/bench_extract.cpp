// Replaces the Questie and QuestieDB folders of an AddOns folder from a bundle archive on disk, as the
// Questie updater does: bench_extract ARCHIVE ADDONS_FOLDER
#include "install/extract_folders.h"

#include <cstdio>

using namespace tolvarin;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_extract ARCHIVE ADDONS_FOLDER\n");
        return 2;
    }
    auto archive = install::ZipArchive::openFile(argv[1]);
    if (!archive.ok()) {
        std::fprintf(stderr, "%s\n", archive.error().message.c_str());
        return 1;
    }
    if (auto failed = install::extractFolders(*archive.value(), argv[2], {"Questie", "QuestieDB"});
        !failed.ok()) {
        std::fprintf(stderr, "%s\n", failed.error().message.c_str());
        return 1;
    }
    return 0;
}
