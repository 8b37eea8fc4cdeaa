/*
 * Gives layout inputs real files to refer to, so that a layout naming them can get past the file
 * lookup. Call it once, after initEngine, because the files go into the scratch folder made there
 * and the search paths set there would replace those added here.
 */
#pragma once
// What the layout targets' seeds (the layout tests' fixtures) name: the
// pictures, particle list, tile map and bitmap font the tests write, and the
// fixture folders on the search path.
#include <string>

#include "FuzzSupport.h"
#include "engine/platform/FileUtils.h"

namespace fuzz {

inline void prepareLayoutFiles() {
    for (const char* name : {"pics/red.png", "pics/blue.png", "maps/tiles.png", "fonts/digits.png", "pics1x/red.png",
                             "pics1x/btn.png", "pics1x/btn_on.png", "pics1x/btn_off.png", "spine1x/duo.png",
                             "spine1x/duo_2.png", "layouts1x/sheet1x.png"})
        writePicture(name, 8, 8);
    // At 5 particles a second, each living 1 second, about 5 are alive at once, within the maximum
    // of 10.
    writeScratch("fx/spark.plist",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key><integer>10</integer>"
                 "<key>duration</key><real>-1</real><key>particleLifespan</key><real>1</real>"
                 "<key>emissionRate</key><real>5</real><key>startParticleSize</key><real>8</real></dict></plist>");
    // Tile numbers start at firstgid 1, so the data "1,2" puts the first two tiles of the set side
    // by side.
    writeScratch("maps/tiny.tmx",
                 "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" width=\"2\" height=\"1\" "
                 "tilewidth=\"16\" tileheight=\"16\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" "
                 "tileheight=\"16\"><image source=\"tiles.png\" width=\"32\" height=\"32\"/></tileset>"
                 "<layer name=\"ground\" width=\"2\" height=\"1\"><data encoding=\"csv\">1,2</data></layer></map>");
    // Ids 49 and 50 are the characters '1' and '2'. The page picture is named relative to the
    // font's own folder.
    writeScratch("fonts/digits.fnt",
                 "info face=\"Test\" size=16 bold=0\n"
                 "common lineHeight=16 base=12 scaleW=32 scaleH=16 pages=1\n"
                 "page id=0 file=\"digits.png\"\n"
                 "chars count=2\n"
                 "char id=49 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n"
                 "char id=50 x=8 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // PEMBERLO_SOURCE_DIR must come from the build, and that source tree must be present when the
    // target runs.
    const std::string fixtures = std::string(PEMBERLO_SOURCE_DIR) + "/tests/framework/nodes/";
    files->addSearchPath(fixtures + "fixtures/", false);
    files->addSearchPath(fixtures + "fixtures1x/", false);
}

}  // namespace fuzz
