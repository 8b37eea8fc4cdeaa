/*
 * Generates a placeholder 2D skeleton for each base path: a JSON file, a text atlas and the atlas
 * page pictures. Bones are read first, then slots, skins, events and animations, because each
 * stage checks names against the ones before it. Slots and skins fill two shared lists:
 * attachments, which become the JSON skins, and regions, which are packed into the atlas. A
 * region's name is the link between the two outputs. At the end the names are registered with the
 * generator.
 */
#include "assets/SkeletonMaker.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "assets/Generator.h"
#include "assets/JsonText.h"
#include "assets/RecipeObject.h"
#include "assets/RectPacker.h"
#include "assets/TextFormat.h"

namespace assetgen {

namespace {

// An empty `parent` means the bone hangs from nothing, and its world position is then its own x
// and y. `rotation` and `length` are only passed through to the JSON.
struct Bone {
    std::string name, parent;
    double x = 0, y = 0, length = 0, rotation = 0;
    double worldX = 0, worldY = 0;  // setup position, rotations ignored (for the size only)
};

// One picture in the atlas. The name must be unique over all skins, since they share one atlas;
// the look's width and height are the size that gets packed.
struct Region {
    std::string name;
    PictureLook look;
};

// `name` is what slots and animations refer to, `region` is the atlas picture behind it. They are
// equal in the default skin and differ in others. A bounding box has an empty `region`, as it
// draws nothing.
struct Attachment {
    std::string skin, slot, name, region;
    double x = 0, y = 0, width = 0, height = 0;
    bool boundingBox = false;
};

// `hasColor` tells a tint given in the recipe from the default colour, so that only a given one is
// written out.
struct Slot {
    std::string name, bone, attachment;  // attachment "" when empty in the setup pose
    bool hasColor = false;
    Rgba color;
};

// One keyframe. For "rotate" `a` is the angle and `b` is unused; for "translate" and "scale" they
// are x and y.
struct Key {
    double time;
    double a, b;
};

// Keyframes of a named motion, stretched over `s` seconds: "sway" with s = 2 has angles 0, 4, -4,
// 0 at 0, 0.5, 1.5 and 2 seconds. Each motion ends in the pose it starts from (360 degrees for
// "spin"), so it can loop without a jump. An unknown name clears `ok` and returns no keys.
std::vector<Key> motionKeys(const std::string& motion, double s, bool& ok) {
    ok = true;
    if (motion == "sway") return {{0, 0, 0}, {s / 4, 4, 0}, {3 * s / 4, -4, 0}, {s, 0, 0}};
    if (motion == "spin") return {{0, 0, 0}, {s / 2, 180, 0}, {s, 360, 0}};
    if (motion == "bounce") return {{0, 0, 0}, {s / 2, 0, 14}, {s, 0, 0}};
    if (motion == "shake") return {{0, 0, 0}, {s / 4, -6, 0}, {s / 2, 6, 0}, {3 * s / 4, -6, 0}, {s, 0, 0}};
    if (motion == "pulse") return {{0, 1, 1}, {s / 2, 1.06, 1.06}, {s, 1, 1}};
    if (motion == "still") return {{0, 0, 0}, {s, 0, 0}};
    ok = false;
    return {};
}

// Must agree with `motionKeys` on what `a` and `b` mean: a new motion that moves or scales has to
// be added here too, or its keys are written as angles. Unknown names also end up at "rotate", but
// `build` has rejected them by then.
const char* motionTimeline(const std::string& motion) {
    if (motion == "bounce" || motion == "shake") return "translate";
    if (motion == "pulse") return "scale";
    return "rotate";
}

}  // namespace

// For each base path, nothing goes into the pack until its recipe parts have been checked and its
// regions packed, so a failure in those steps leaves no partial set of files for that path.
void SkeletonMaker::build(const RecipeObject& entry, Generator& gen) {
    using rapidjson::Value;
    for (const std::string& base : Generator::expandPaths(entry)) {
        const std::string where = entry.where() + " (" + base + ")";
        const std::string label = PictureMaker::labelFor(base);

        // ---- bones ----
        std::vector<Bone> bones;
        std::map<std::string, size_t> boneIndex;
        for (const RecipeObject& b : entry.objects("bones")) {
            Bone bone;
            bone.name = b.requiredStr("name");
            // The first bone defaults to no parent, later ones to "root", so a flat list of bones
            // needs no 'parent' keys.
            bone.parent = b.str("parent", bones.empty() ? "" : "root");
            bone.x = b.num("x", 0);
            bone.y = b.num("y", 0);
            bone.length = b.num("length", 0);
            bone.rotation = b.num("rotation", 0);
            b.finish();
            if (boneIndex.count(bone.name)) b.fail("bone '" + bone.name + "' is listed twice");
            if (!bone.parent.empty()) {
                // The bone itself is not in the index yet, so it cannot be its own parent, and
                // since parents must come first there can be no cycles. It also means the parent's
                // world position is final: a parent at (0, 50) and a child at (10, 20) give (10,
                // 70).
                auto it = boneIndex.find(bone.parent);
                if (it == boneIndex.end()) b.fail("parent '" + bone.parent + "' must be listed before its children");
                bone.worldX = bones[it->second].worldX + bone.x;
                bone.worldY = bones[it->second].worldY + bone.y;
            } else {
                bone.worldX = bone.x;
                bone.worldY = bone.y;
            }
            boneIndex[bone.name] = bones.size();
            bones.push_back(bone);
        }
        // A recipe without bones still gets a root, which slots and animations use as their
        // default bone.
        if (bones.empty()) {
            Bone root;
            root.name = "root";
            boneIndex["root"] = 0;
            bones.push_back(root);
        }
        // Later code relies on "root" being in `boneIndex`: the automatic slot below is attached
        // to it without a lookup.
        if (bones[0].name != "root" || !bones[0].parent.empty())
            entry.fail("the first bone must be \"root\", without a parent");

        // ---- slots and their attachments ----
        std::vector<Slot> slots;
        std::map<std::string, size_t> slotIndex;
        std::vector<Attachment> attachments;
        std::vector<Region> regions;
        std::set<std::string> regionNames;
        std::map<std::string, const Attachment*> setupOfSlot;
        // Fails on a repeated name, because the atlas could not tell the two pictures apart. Two
        // slots whose attachments have the same name are therefore an error, even though the
        // attachments belong to different slots.
        auto addRegion = [&](const std::string& name, PictureLook look, const RecipeObject& at) {
            if (!regionNames.insert(name).second) at.fail("region '" + name + "' would be made twice");
            regions.push_back(Region{name, std::move(look)});
        };
        std::vector<RecipeObject> slotObjects = entry.objects("slots");
        // Gets one entry for each slot, in slot order, so the skins below can index it with the
        // numbers from `slotIndex`.
        std::vector<std::pair<size_t, PictureLook>> slotLooks;  // by slot: the setup picture
        if (slotObjects.empty()) {
            // One slot named after the skeleton.
            Slot s;
            s.name = label;
            s.bone = "root";
            s.attachment = label;
            PictureLook look = PictureMaker::defaults(base + "/" + label);
            look.width = 160;
            look.height = 240;
            look.text = label;
            slotIndex[s.name] = 0;
            slots.push_back(s);
            // With y at half the height the picture stands on the root bone: the centre is at 120,
            // so it reaches from 0 to 240.
            Attachment a{"default",           s.name, s.name, s.name, 0, look.height / 2.0, double(look.width),
                         double(look.height), false};
            attachments.push_back(a);
            addRegion(s.name, look, entry);
            slotLooks.emplace_back(0, look);
        }
        for (const RecipeObject& so : slotObjects) {
            Slot s;
            s.name = so.requiredStr("name");
            s.bone = so.str("bone", "root");
            if (!boneIndex.count(s.bone)) so.fail("bone '" + s.bone + "' is not listed in 'bones'");
            if (slotIndex.count(s.name)) so.fail("slot '" + s.name + "' is listed twice");
            bool empty = so.boolean("empty", false);
            std::string att = so.str("attachment", s.name);
            s.attachment = empty ? "" : att;
            s.hasColor = so.has("tint");
            s.color = so.color("tint", Rgba());
            // Defaults come first and the slot's own keys override them in `read`. The attachment
            // takes its size from `look` only after that, so a size set in the recipe reaches the
            // atlas and the JSON alike.
            PictureLook look = PictureMaker::defaults(base + "/" + s.name);
            look.width = 80;
            look.height = 80;
            look.text = att;
            look = PictureMaker::read(so, look);
            std::vector<double> pos = so.nums("pos", 2, {0, 0});
            // This is the slot's future position: `slots` must not grow between here and the
            // `push_back` at the end of the loop body.
            slotIndex[s.name] = slots.size();
            slotLooks.emplace_back(slots.size(), look);
            // The setup attachment lives in the default skin even when the slot starts empty.
            attachments.push_back(Attachment{"default", s.name, att, att, pos[0], pos[1], double(look.width),
                                             double(look.height), false});
            addRegion(att, look, so);
            // Further pictures for the same slot, with the size and position of the setup one but
            // their own colour and text. They are not shown in the setup pose; an animation can
            // switch to them by name.
            for (const std::string& extra : so.strList("extra")) {
                PictureLook e = look;
                e.color = PictureMaker::colorFor(base + "/" + extra);
                e.text = extra;
                attachments.push_back(Attachment{"default", s.name, extra, extra, pos[0], pos[1], double(look.width),
                                                 double(look.height), false});
                addRegion(extra, e, so);
            }
            // The box covers the same rectangle as the picture and adds no region. 'boxSetup' is
            // read only when 'boundingBox' is true, so giving it alone makes `so.finish()` reject
            // the key. It also overrides 'empty'.
            if (so.boolean("boundingBox", false)) {
                attachments.push_back(Attachment{"default", s.name, s.name + "_box", "", pos[0], pos[1],
                                                 double(look.width), double(look.height), true});
                // The box itself as the slot's setup attachment (a hit area that draws nothing).
                if (so.boolean("boxSetup", false)) s.attachment = s.name + "_box";
            }
            so.finish();
            slots.push_back(s);
        }

        // ---- skins beyond the default ----
        std::vector<std::string> skinNames{"default"};
        for (const RecipeObject& sk : entry.objects("skins")) {
            for (const std::string& skin : Generator::expandPattern(sk, sk.requiredStr("name"))) {
                // The list starts with "default", so a recipe cannot define a skin of that name
                // either.
                if (std::find(skinNames.begin(), skinNames.end(), skin) != skinNames.end())
                    sk.fail("skin '" + skin + "' is listed twice");
                skinNames.push_back(skin);
                // Adds one picture of the current skin. Skin "red" with attachment "head" gets the
                // region "red_head" but keeps the name "head", so the same attachment name finds a
                // different picture in each skin.
                auto addSkinAttachment = [&](const std::string& slotName, const std::string& attName) {
                    auto it = slotIndex.find(slotName);
                    if (it == slotIndex.end()) sk.fail("slot '" + slotName + "' is not listed in 'slots'");
                    const Attachment* setup = nullptr;
                    // The first match is the setup picture, because each slot pushes that one
                    // before its extras.
                    for (const Attachment& a : attachments)
                        if (a.skin == "default" && a.slot == slotName && !a.boundingBox) {
                            setup = &a;
                            break;
                        }
                    PictureLook look = slotLooks[it->second].second;
                    look.color = PictureMaker::colorFor(skin + "/" + slotName + "/" + attName);
                    look.text = skin + "\n" + attName;
                    std::string region = skin + "_" + attName;
                    Attachment a{skin,
                                 slotName,
                                 attName,
                                 region,
                                 setup ? setup->x : 0,
                                 setup ? setup->y : 0,
                                 double(look.width),
                                 double(look.height),
                                 false};
                    // `setup` points into this vector, and `push_back` may move the elements, so
                    // it must not be used from here on.
                    attachments.push_back(a);
                    addRegion(region, look, sk);
                };
                // Slots listed by name get the skin's own picture under the setup attachment's name.
                for (const std::string& slotName : sk.strList("slots")) {
                    auto it = slotIndex.find(slotName);
                    if (it == slotIndex.end()) sk.fail("slot '" + slotName + "' is not listed in 'slots'");
                    // A copy of the name, not a reference, since `addSkinAttachment` grows the
                    // vector being searched here.
                    std::string att;
                    for (const Attachment& a : attachments)
                        if (a.skin == "default" && a.slot == slotName && !a.boundingBox) {
                            att = a.name;
                            break;
                        }
                    addSkinAttachment(slotName, att);
                }
                // A map from slot name to one attachment name or a list, such as {"head": ["hat",
                // "hair"]}. An attachment already made for this skin through 'slots' fails in
                // `addRegion`, as the region name would be the same.
                if (const rapidjson::Value* extra = sk.raw("attachments")) {
                    RecipeObject ex(*extra, sk.where() + ".attachments");
                    for (const std::string& slotName : ex.keys()) {
                        const rapidjson::Value* v = ex.raw(slotName.c_str());
                        if (v->IsString()) {
                            addSkinAttachment(slotName, v->GetString());
                        } else {
                            for (const std::string& n : ex.strList(slotName.c_str())) addSkinAttachment(slotName, n);
                        }
                    }
                }
            }
            sk.finish();
        }

        // ---- events ----
        std::map<std::string, std::tuple<int, double, std::string>> events;
        std::vector<std::string> eventOrder;
        // The first declaration wins and later ones change nothing. The events listed in the
        // recipe must therefore be read before the animations, which declare the names they use
        // with zero values. `eventOrder` keeps the order of declaration, which the sorted map
        // would lose.
        auto declareEvent = [&](const std::string& name, int i, double f, const std::string& s) {
            if (events.emplace(name, std::make_tuple(i, f, s)).second) eventOrder.push_back(name);
        };
        for (const RecipeObject& ev : entry.objects("events")) {
            declareEvent(ev.requiredStr("name"), ev.integer("int", 0), ev.num("float", 0), ev.str("string", ""));
            ev.finish();
        }

        // ---- animations ----
        rapidjson::Document doc(rapidjson::kObjectType);
        auto& al = doc.GetAllocator();
        // Filled now but added to `doc` last. The animations have to be read before the events are
        // written, because they can declare new ones.
        Value animations(rapidjson::kObjectType);
        std::set<std::string> animationNames;
        const rapidjson::Value* list = entry.raw("animations");
        if (list && !list->IsArray()) entry.fail("'animations' must be a list");
        if (list) {
            rapidjson::SizeType index = 0;
            for (const auto& item : list->GetArray()) {
                std::string ctx = entry.where() + ".animations[" + std::to_string(index++) + "]";
                rapidjson::Value obj(rapidjson::kObjectType);
                // A plain string is short for an object with only a name: "idle" becomes {"name":
                // "idle"} and gets the defaults, a one-second sway of the root bone. `obj` is
                // declared outside the condition because `an` goes on reading from it.
                if (item.IsString()) obj.AddMember("name", rapidjson::Value(item.GetString(), al), al);
                const rapidjson::Value& src = item.IsString() ? obj : item;
                RecipeObject an(src, ctx);
                std::vector<std::string> names = Generator::expandPattern(an, an.requiredStr("name"));
                double seconds = an.num("seconds", 1.0);
                std::string motion = an.str("motion", "sway");
                std::string bone = an.str("bone", "root");
                if (seconds <= 0) an.fail("'seconds' must be above 0");
                if (!boneIndex.count(bone)) an.fail("bone '" + bone + "' is not listed in 'bones'");
                bool ok = false;
                std::vector<Key> keys = motionKeys(motion, seconds, ok);
                if (!ok) an.fail("unknown motion '" + motion + "' (sway, bounce, pulse, shake, spin, still)");
                struct Ev {
                    double time;
                    std::string name;
                };
                std::vector<Ev> evs;
                for (const RecipeObject& e : an.objects("events")) {
                    // Both ends are allowed, so an event may fall exactly on the last moment of
                    // the animation.
                    Ev ev{e.num("time", 0), e.requiredStr("name")};
                    if (ev.time < 0 || ev.time > seconds) e.fail("an event's 'time' must lie in the animation");
                    declareEvent(ev.name, 0, 0, "");
                    evs.push_back(ev);
                    e.finish();
                }
                // The recipe may list events in any order, but the timeline is written by rising
                // time. The stable sort keeps events at the same time in recipe order.
                std::stable_sort(evs.begin(), evs.end(), [](const Ev& a, const Ev& b) { return a.time < b.time; });
                struct Switch {
                    double time;
                    std::string slot, name;
                };
                std::vector<Switch> switches;
                for (const RecipeObject& s : an.objects("attachments")) {
                    // Without a 'name' the switch empties the slot.
                    Switch sw{s.num("time", 0), s.requiredStr("slot"), s.str("name", "")};
                    if (!slotIndex.count(sw.slot)) s.fail("slot '" + sw.slot + "' is not listed in 'slots'");
                    if (sw.time < 0 || sw.time > seconds) s.fail("a switch's 'time' must lie in the animation");
                    switches.push_back(sw);
                    s.finish();
                }
                std::stable_sort(switches.begin(), switches.end(),
                                 [](const Switch& a, const Switch& b) { return a.time < b.time; });
                an.finish();
                // All names from one pattern get the same keys, switches and events. Uniqueness is
                // checked over the whole list, not just within the pattern.
                for (const std::string& name : names) {
                    if (!animationNames.insert(name).second) an.fail("animation '" + name + "' is listed twice");
                    Value anim(rapidjson::kObjectType);
                    Value timeline(rapidjson::kArrayType);
                    const char* kind = motionTimeline(motion);
                    for (const Key& k : keys) {
                        Value key(rapidjson::kObjectType);
                        JsonText::add(key, "time", k.time, al);
                        // The field names depend on the timeline: rotation keys carry "angle",
                        // translate and scale keys carry "x" and "y".
                        if (std::string(kind) == "rotate") {
                            JsonText::add(key, "angle", k.a, al);
                        } else {
                            JsonText::add(key, "x", k.a, al);
                            JsonText::add(key, "y", k.b, al);
                        }
                        timeline.PushBack(key, al);
                    }
                    Value boneTimelines(rapidjson::kObjectType);
                    JsonText::add(boneTimelines, kind, std::move(timeline), al);
                    Value bonesObj(rapidjson::kObjectType);
                    JsonText::add(bonesObj, bone.c_str(), std::move(boneTimelines), al);
                    JsonText::add(anim, "bones", std::move(bonesObj), al);
                    if (!switches.empty()) {
                        Value slotsObj(rapidjson::kObjectType);
                        // The JSON groups switches by slot, so the list is scanned once for each
                        // slot. `switches` is already sorted by time, hence each slot's keys are
                        // as well. Slots without a switch are left out.
                        for (const auto& [slotName, idx] : slotIndex) {
                            (void)idx;
                            Value keysArr(rapidjson::kArrayType);
                            for (const Switch& sw : switches) {
                                if (sw.slot != slotName) continue;
                                Value key(rapidjson::kObjectType);
                                JsonText::add(key, "time", sw.time, al);
                                // Written as null, so that "no attachment" cannot be mistaken for
                                // an attachment with an empty name.
                                if (sw.name.empty())
                                    JsonText::add(key, "name", Value(rapidjson::kNullType), al);
                                else
                                    JsonText::add(key, "name", sw.name, al);
                                keysArr.PushBack(key, al);
                            }
                            if (keysArr.Empty()) continue;
                            Value t(rapidjson::kObjectType);
                            JsonText::add(t, "attachment", std::move(keysArr), al);
                            JsonText::add(slotsObj, slotName.c_str(), std::move(t), al);
                        }
                        JsonText::add(anim, "slots", std::move(slotsObj), al);
                    }
                    if (!evs.empty()) {
                        Value evArr(rapidjson::kArrayType);
                        for (const Ev& ev : evs) {
                            Value key(rapidjson::kObjectType);
                            JsonText::add(key, "time", ev.time, al);
                            JsonText::add(key, "name", ev.name, al);
                            evArr.PushBack(key, al);
                        }
                        JsonText::add(anim, "events", std::move(evArr), al);
                    }
                    JsonText::add(animations, name.c_str(), std::move(anim), al);
                }
            }
        }

        // ---- the atlas and its pages ----
        std::vector<RectPacker::Item> items(regions.size());
        // Items and regions share their indexes; the atlas text and the page drawing below both
        // depend on it.
        for (size_t i = 0; i < regions.size(); ++i) {
            items[i].width = regions[i].look.width;
            items[i].height = regions[i].look.height;
        }
        std::vector<RectPacker::Page> pages;
        // Unlike a sprite sheet, a skeleton may spread over several pages. With 2 pixels of
        // padding on each side, a 1024 page takes regions up to 1020 pixels.
        if (!RectPacker::pack(items, entry.integer("pageSize", 1024), 2, pages)) {
            entry.fail("a region does not fit the page size");
        }
        std::ostringstream atlas;
        std::vector<std::string> pageFiles;
        for (size_t p = 0; p < pages.size(); ++p) {
            // The first page has no number and the second gets 2: "hero.png", then "hero_2.png".
            // The atlas lists just the file name, without the folder.
            std::string file = base + (p == 0 ? "" : "_" + std::to_string(p + 1)) + ".png";
            pageFiles.push_back(file);
            const int pageW = pages[p].width, pageH = pages[p].height;
            Generator::Placed placed;
            atlas << "\n" << file.substr(file.rfind('/') + 1) << "\n";
            atlas << "size: " << pages[p].width << "," << pages[p].height << "\n";
            atlas << "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
            for (size_t i = 0; i < regions.size(); ++i) {
                if (items[i].page != static_cast<int>(p)) continue;
                placed.push_back({regions[i].look, {items[i].x, items[i].y}});
                // The position is the one passed to `placed` above. Changing one without the other
                // would make the atlas point at the wrong pixels.
                atlas << regions[i].name << "\n  rotate: false\n  xy: " << items[i].x << ", " << items[i].y
                      << "\n  size: " << items[i].width << ", " << items[i].height << "\n  orig: " << items[i].width
                      << ", " << items[i].height << "\n  offset: 0, 0\n  index: -1\n";
            }
            gen.pack().addDeferred(file, Generator::drawnPage(pageW, pageH, std::move(placed)), where);
        }
        gen.pack().addText(base + ".atlas", atlas.str(), where);

        // ---- the skeleton JSON ----
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool any = false;
        for (const Attachment& a : attachments) {
            if (a.skin != "default") continue;
            // The `[]` lookups would insert missing names, but slots and bones were checked when
            // they were read.
            const Bone& b = bones[boneIndex[slots[slotIndex[a.slot]].bone]];
            double x0 = b.worldX + a.x - a.width / 2, x1 = b.worldX + a.x + a.width / 2;
            double y0 = b.worldY + a.y - a.height / 2, y1 = b.worldY + a.y + a.height / 2;
            minX = any ? std::min(minX, x0) : x0;
            maxX = any ? std::max(maxX, x1) : x1;
            minY = any ? std::min(minY, y0) : y0;
            maxY = any ? std::max(maxY, y1) : y1;
            any = true;
        }
        Value skeleton(rapidjson::kObjectType);
        JsonText::add(skeleton, "width", std::round(maxX - minX), al);
        JsonText::add(skeleton, "height", std::round(maxY - minY), al);
        JsonText::add(doc, "skeleton", std::move(skeleton), al);

        Value bonesArr(rapidjson::kArrayType);
        for (const Bone& b : bones) {
            Value o(rapidjson::kObjectType);
            JsonText::add(o, "name", b.name, al);
            // Values equal to the default are left out of the JSON, here and for slots and events.
            if (!b.parent.empty()) JsonText::add(o, "parent", b.parent, al);
            if (b.length != 0) JsonText::add(o, "length", b.length, al);
            if (b.x != 0) JsonText::add(o, "x", b.x, al);
            if (b.y != 0) JsonText::add(o, "y", b.y, al);
            if (b.rotation != 0) JsonText::add(o, "rotation", b.rotation, al);
            bonesArr.PushBack(o, al);
        }
        JsonText::add(doc, "bones", std::move(bonesArr), al);

        Value slotsArr(rapidjson::kArrayType);
        for (const Slot& s : slots) {
            Value o(rapidjson::kObjectType);
            JsonText::add(o, "name", s.name, al);
            JsonText::add(o, "bone", s.bone, al);
            if (s.hasColor) {
                // Eight hex digits and the terminating zero: 255, 128, 0, 255 becomes "ff8000ff".
                char hex[9];
                std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", s.color.r, s.color.g, s.color.b, s.color.a);
                JsonText::add(o, "color", std::string(hex), al);
            }
            if (!s.attachment.empty()) JsonText::add(o, "attachment", s.attachment, al);
            slotsArr.PushBack(o, al);
        }
        JsonText::add(doc, "slots", std::move(slotsArr), al);

        Value skins(rapidjson::kObjectType);
        // Nested as skin, slot, attachment. A slot appears only in skins that have something for
        // it, while a skin is written even when it is empty, so its name still exists.
        for (const std::string& skin : skinNames) {
            Value skinObj(rapidjson::kObjectType);
            for (const Slot& s : slots) {
                Value slotObj(rapidjson::kObjectType);
                for (const Attachment& a : attachments) {
                    if (a.skin != skin || a.slot != s.name) continue;
                    Value o(rapidjson::kObjectType);
                    if (a.boundingBox) {
                        JsonText::add(o, "type", "boundingbox", al);
                        JsonText::add(o, "vertexCount", 4, al);
                        Value v(rapidjson::kArrayType);
                        const double hw = a.width / 2, hh = a.height / 2;
                        // Corners in order around the box, paired by index with `ys`. An 80 x 80
                        // box at (0, 0) gives -40,-40, 40,-40, 40,40, -40,40.
                        const double xs[] = {a.x - hw, a.x + hw, a.x + hw, a.x - hw};
                        const double ys[] = {a.y - hh, a.y - hh, a.y + hh, a.y + hh};
                        for (int i = 0; i < 4; ++i) {
                            v.PushBack(JsonText::number(xs[i]), al);
                            v.PushBack(JsonText::number(ys[i]), al);
                        }
                        JsonText::add(o, "vertices", std::move(v), al);
                    } else {
                        // The region is looked up by attachment name unless "path" says otherwise,
                        // so it is needed only where the two differ, as in "red_head" for "head".
                        if (a.region != a.name) JsonText::add(o, "path", a.region, al);
                        JsonText::add(o, "x", a.x, al);
                        JsonText::add(o, "y", a.y, al);
                        JsonText::add(o, "width", a.width, al);
                        JsonText::add(o, "height", a.height, al);
                    }
                    JsonText::add(slotObj, a.name.c_str(), std::move(o), al);
                }
                if (!slotObj.ObjectEmpty()) JsonText::add(skinObj, s.name.c_str(), std::move(slotObj), al);
            }
            JsonText::add(skins, skin.c_str(), std::move(skinObj), al);
        }
        JsonText::add(doc, "skins", std::move(skins), al);

        Value eventsObj(rapidjson::kObjectType);
        // By now it also holds names that only the animations mention; those have zero values and
        // are written as empty objects.
        for (const std::string& name : eventOrder) {
            const auto& [i, f, s] = events[name];
            Value o(rapidjson::kObjectType);
            if (i != 0) JsonText::add(o, "int", i, al);
            if (f != 0) JsonText::add(o, "float", f, al);
            if (!s.empty()) JsonText::add(o, "string", s, al);
            JsonText::add(eventsObj, name.c_str(), std::move(o), al);
        }
        if (!eventsObj.ObjectEmpty()) JsonText::add(doc, "events", std::move(eventsObj), al);
        JsonText::add(doc, "animations", std::move(animations), al);
        gen.pack().addFile(base + ".json", JsonText::bytes(doc), where);
        // Collects the same names that went into the JSON, "default" skin included, so what the
        // generator knows of this skeleton matches its file.
        Generator::SkeletonInfo info;
        for (const Bone& b : bones) info.bones.insert(b.name);
        for (const Slot& s : slots) info.slots.insert(s.name);
        info.skins.insert(skinNames.begin(), skinNames.end());
        info.animations = animationNames;
        info.events.insert(eventOrder.begin(), eventOrder.end());
        gen.addSkeleton(base, std::move(info));
    }
    // Has to wait until the loop is done: keys such as 'pageSize' are read late in it and would
    // count as unknown before that.
    entry.finish();
}

}  // namespace assetgen
