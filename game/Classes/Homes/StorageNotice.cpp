/*
 * Puts one line of text on the home screen when the backend reports that saves are not kept, and
 * takes it off again. The text is held only as a reference, which hidePlay() and dumpState()
 * resolve first, so with no text standing the one does nothing and the other reports null.
 */
#include "Classes/Homes/StorageNotice.h"

#include "Classes/Data/Services.h"
#include "engine/Runtime.h"

namespace game::homes {

void StorageNotice::show() {
    eng::Runtime& rt = eng::rt();
    if (shown_ || rt.backend().savesKept()) {
        return;
    }
    // Stays set after hidePlay(), so a later show() stops at the guard above.
    shown_ = true;
    const MetaManager& meta = services::metaManager();
    eng::TextStyle style;
    style.text = services::propertyManager().getProperty("script", "storageNotice", services::userManager().getCurLang());
    style.font = meta.font(1);
    style.fontSize = static_cast<float>(0.3 * meta.uis.buttonSize);
    style.wrapWidth = static_cast<float>(0.9 * meta.pos.map.width);
    style.embossed = true;
    style.highlight = eng::Color{0, 0, 0, 1};
    style.shadow = eng::Color{0, 0, 0, 1};
    // Just below the top bar, clear of the title and the home buttons; in the root layer, above the
    // home screen's pictures.
    eng::Text& text = rt.newText(nullptr, style, static_cast<float>(meta.x0),
                                 static_cast<float>(meta.hudLine + 1.1 * meta.uis.buttonSize));
    text_ = text.refAs<eng::Text>();
}

void StorageNotice::hidePlay() {
    if (auto* text = text_.get()) {
        text->removeSelf();
    }
}

nlohmann::json StorageNotice::dumpState() const {
    const eng::Text* text = text_.get();
    return text ? nlohmann::json{{"text", text->text()}, {"y", text->y}} : nlohmann::json(nullptr);
}

}  // namespace game::homes
