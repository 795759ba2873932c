#pragma once

#include <QString>

class Defaults;

// Takes over the data of the maker's earlier product, once per user: copies the earlier defaults that are
// not set here yet, moves the earlier data folder to Brambin's, and records that it did. Runs on the main
// thread right before the store is made, so the store already reads the taken-over data.
namespace RenameMigration {

struct Locations
{
    QString earlierDefaults; // the earlier product's defaults file
    QString earlierFolder;   // its data folder
    QString folder;          // Brambin's data folder (the data-folder override does not apply here)

    // $XDG_CONFIG_HOME/brambin/com.orvane.marrow.json, and $XDG_DATA_HOME/Marrow moving to
    // $XDG_DATA_HOME/Brambin.
    static Locations standard();
};

// Never fails. It is recorded as done once it moved the earlier folder or found nothing to move; a failed
// move is logged and tried again by the next run.
void run(Defaults& defaults, const Locations& locations = Locations::standard());

} // namespace RenameMigration
