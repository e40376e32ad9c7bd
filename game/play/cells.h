// Where everything lies on the picture sheets: the one table of sprite cells
// that the game draws from and the data generator paints into, the sheets'
// files and sizes, and the key circles of the name-entry grid. Portable and
// free of the engine, so that the generator compiles it as it is.
#pragma once

#include <cstddef>

enum class Sheet { Items, Items2, Flare, Logo };

// What a cell holds (the generator paints and reviews each group its way).
enum class CellGroup {
    Screen,
    Scenery,
    Target,
    Item,
    Label,
    Prize,
    Font,
    BigDigit,
    Particle,
    Logo
};

// One source rectangle: (x1, y1)-(x2, y2) in sheet pixels, y downwards, the
// right and bottom edges outside. Glyphs carry their character and the pen
// advance at scale 1.
struct SheetCell {
    int id;
    Sheet sheet;
    CellGroup group;
    int x1, y1, x2, y2;
    char ch;
    float advance;
    const char* name;
    constexpr int w() const { return x2 - x1; }
    constexpr int h() const { return y2 - y1; }
};

// The cells by name; the value is the row's id (rows are numbered from 1).
enum class CellId : int {
    MenuNormalGame = 1,
    MenuTimeTrial = 2,
    MenuHallOfFame = 3,
    HallOfFameTitle = 4,
    MenuPrizes = 5, // also the prizes screen's title
    MenuOptions = 6,
    MenuHelp = 7,
    MenuTitle = 8,
    Backdrop = 9,
    BackButton = 10,
    DifficultyEasy = 11,
    DifficultyNormal = 12,
    DifficultyHard = 13,
    GetReadyBanner = 14,
    GameOverBanner = 15,
    StatisticsTitle = 16,
    SoundSwitch = 17,
    EffectsSwitch = 18,
    InfoPanel = 19,
    NameGrid = 20,
    Sight = 21,
    BalloonStrip = 22,
    UfoStrip = 23,
    DuckStrip = 24,
    BatField = 25,
    Wave = 26,
    Ground = 27,
    Lamp = 28,
    TopBar = 29,
    BottomBar = 30,
    Ufo = 31,
    Balloon0 = 32,
    Balloon1 = 33,
    Balloon2 = 34,
    Duck0 = 35,
    Duck1 = 36,
    BatFrameA = 37, // drawn while the wing frame is set
    BatFrameB = 38,
    AmmoBox = 39,
    DoubleScore = 40,
    QuadScore = 41,
    DoubleScoreMark = 42,
    QuadScoreMark = 43,
    LetterE = 44,
    LetterX = 45,
    LetterT = 46,
    LetterR = 47,
    LetterA = 48,
    MachineGun = 49,
    MachineGunMark = 50,
    Targeting = 51,
    Bomb = 52,
    ExtraTime = 53,
    HitCloud = 54,
    BulletIcon = 55,
    Label50 = 56,
    Label75 = 57,
    Label125 = 58,
    Label250 = 59,
    Label500 = 60,
    Label750 = 61,
    Label1000 = 62,
    Label1250 = 63,
    Label1500 = 64,
    Label2000 = 65,
    LabelExtraTime = 66, // the label of value 777
    LabelBullets = 67,   // the label of value 888
    Label2500 = 68,
    Label3000 = 69,
    Label4000 = 70,
    Label5000 = 71,
    Label6000 = 72,
    Label8000 = 73,
    Label10000 = 74,
    Label12000 = 75,
    LabelSuperBat = 76, // the label of value 12001
    Label24000 = 77,
    TeddyBear = 78,
    Monkey = 79,
    Dog = 80,
    Robot = 81,
    BronzeMedal = 82,
    SilverMedal = 83,
    GoldMedal = 84,
    PlatinumMedal = 85,
    FirstGlyph = 86,     // the main font, to 156
    FirstBigDigit = 157, // the big digits, to 168
    SubmitButton = 169,
    WorldButton = 170,
    LocalButton = 171,
    SilverDisk = 172,
    GoldDisk = 173,
    GoldTrophy = 174,
    Cow = 175,
    PenguinStatistics = 176,
    Penguin = 177,
    SpaceshipStatistics = 178,
    Spaceship = 179,
    CarStatistics = 180,
    Car = 181,
    MusicSwitch = 182,
    RabbitField = 183,
    RabbitRight = 184,
    RabbitLeft = 185,
    TumbleweedField = 186,
    Tumbleweed = 187,
    LightDisc = 188,
    TumbleweedShadow = 189,
    FirstFlare = 190, // eight flare cells side by side, to 197
    MakersLogo = 198,
};

constexpr int kFlareCells = 8;

// Every cell, in id order.
extern const SheetCell kCells[];
extern const std::size_t kCellCount;

const SheetCell& cellOf(CellId id);
// The row with this id, or null.
const SheetCell* findCell(int id);
// Flare cell 0-7 (the particles' sprite numbers).
inline CellId flareCell(int index) {
    return static_cast<CellId>(static_cast<int>(CellId::FirstFlare) + index);
}

// A sheet's file under the program folder and its size in pixels.
struct SheetFile {
    Sheet sheet;
    const char* path;
    int width, height;
};
extern const SheetFile kSheetFiles[4];
const SheetFile& sheetFile(Sheet sheet);

// The 29 round keys of the name-entry grid (A-Z, space, delete, done): centre
// on the items sheet and diameter.
constexpr int kNameKeyCount = 29;
extern const float Alfa_X[kNameKeyCount];
extern const float Alfa_Y[kNameKeyCount];
extern const float Alfa_r[kNameKeyCount];
