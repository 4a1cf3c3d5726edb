#pragma once

#include <cstdint>
#include <string>

// Every text the main window shows: its title, the captions of its menu, the names a screen reader
// reads for its controls, and its messages. The status texts and the warnings that vignetrix-cli
// prints too are built in core/StatusTexts.h.
namespace ui::window_texts {

inline constexpr char Title[] = "Vignetrix";

// --- Menu titles ---
inline constexpr char FileMenu[] = "Fichier";
inline constexpr char EditMenu[] = "Edition";
inline constexpr char SearchMenu[] = "Chercher";
inline constexpr char ToolsMenu[] = "Outils";
inline constexpr char HelpMenu[] = "?";

// --- Menu items ---
inline constexpr char NewList[] = "Nouveau";
inline constexpr char ShowRemovableDrives[] = "Afficher les unités amovibles";
inline constexpr char ShowNetworkDrives[] = "Afficher les lecteurs réseau";
inline constexpr char UseExternalFilters[] = "Intégrer les filtres externes";
inline constexpr char Quit[] = "Quitter le programme";
inline constexpr char SelectAll[] = "Sélectionner tous les fichiers";
inline constexpr char InvertSelection[] = "Inverser la sélection actuelle";
inline constexpr char AllDrives[] = "Inclure tous les disques";
inline constexpr char AllFilters[] = "Inclure tous les filtres";
inline constexpr char CheckByDefault[] = "Cocher les fichiers par défaut";
inline constexpr char RememberLastFolder[] = "Mémoriser le dernier dossier";
inline constexpr char NewSearch[] = "Nouvelle recherche";
inline constexpr char UseRecycleBin[] = "Utiliser la corbeille Windows";
inline constexpr char IncludeReadOnlyFiles[] = "Inclure fichiers en lecture seule";
inline constexpr char DeleteSelected[] = "Détruire les fichiers sélectionnés";
inline constexpr char HomePage[] = "Brenvald Home Page";
inline constexpr char About[] = "A propos de...";

// --- Names read by a screen reader ---
inline constexpr char SplitterName[] = "Séparateur";
inline constexpr char FilterName[] = "Filtre";
inline constexpr char TreeName[] = "Dossiers";
inline constexpr char ListName[] = "Fichiers trouvés";

// --- Messages ---
// What begins the warnings of a search that cannot start, and of a start folder that cannot be
// selected: a line feed, then a carriage return.
inline constexpr char WarningLineBreak[] = "\n\r";
inline constexpr char NothingSelected[] = "\n\rAucun fichier sélectionné pour la suppression !";
inline constexpr char AbandonSearchQuestion[] =
    "\n\rVoulez-vous abandonner la recherche en cours ?";
inline constexpr char ClearListQuestion[] = "Voulez-vous effacer la liste ?";
inline constexpr char QuitQuestion[] = "Voulez-vous quittez le programme ?";
inline constexpr char EnableNetworkLocationsQuestion[] =
    "UAC est activé sur votre système, mais l'accès aux emplacements réseaux n'est pas "
    "activé.\r\nVoulez-vous que le programme active l'accès aux emplacements réseaux (voir "
    "KB937624) ?";
inline constexpr char NetworkLocationsAfterRestart[] =
    "Les emplacements réseaux seront disponibles après le redémarrage de l'ordinateur.";
inline constexpr char RegistryNotChanged[] = "Le Registre n'a pas pu être modifié (voir KB937624).";

// "La liste contient 3 fichiers non détruits", a line break, then `question`.
std::string UndeletedQuestion(std::int64_t undeletedCount, const std::string& question);

}  // namespace ui::window_texts
