/*
 * Brings the page's consent answer into the game, testing its cases in order: services missing, an
 * answer already stored, the board open, and last the plain case where it stores the answer and
 * starts the ads itself.
 */
#include "ConsentToolAnswer.h"

#include "Classes/Data/AdsManager.h"
#include "Classes/Data/Services.h"
#include "Classes/Data/UserManager.h"
#include "Classes/Homes/HomeManager.h"
#include "Main.h"

bool applyConsentToolAnswer(bool consent) {
    auto* user = game::services::find<game::UserManager>("userManager");
    auto* ads = game::services::find<game::AdsManager>("adsManager");
    if (!user || !ads) return false;
    if (!user->getOption("consent").is_null()) return true;
    // Tested before anything is stored: with the board open, only the key press is sent from here.
    if (game::homes::HomeManager* home = game::findHomeManager();
        home && home->status() == game::homes::HomeStatus::Consent) {
        // Taken once the board has finished opening.
        return home->onKey(consent ? game::Key::Y : game::Key::N);
    }
    user->setOptions("consent", consent ? "consent" : "not");
    ads->loadData();
    ads->initAds();
    return true;
}
