// Any skin file in the data folder: the sheet and palette colour the program takes from it, applied to the
// application and drawn on the kinds of widgets the skins style.
#include "core/app/datafolder.h"
#include "core/app/skinsheet.h"
#include "fuzzsupport.h"
#include "gui/shell/guiresources.h"
#include "gui/shell/skinloader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

// The built-in skins live in the program's resources, which this target leaves out: it reads skins from
// the data folder only.
void GuiResources::ensureLoaded() {}

namespace
{

QWidget *g_window = nullptr;

void buildWindow()
{
    g_window = new QWidget;
    auto *layout = new QVBoxLayout(g_window);
    auto *text = new QTextEdit;
    text->setPlainText(QStringLiteral("天地玄黄 宇宙洪荒"));
    layout->addWidget(text);
    auto *table = new QTableView;
    auto *model = new QStandardItemModel(2, 2, table);
    model->setItem(0, 0, new QStandardItem(QStringLiteral("速度")));
    table->setModel(model);
    layout->addWidget(table);
    layout->addWidget(new QLabel(QStringLiteral("第1段")));
    layout->addWidget(new QPushButton(QStringLiteral("载文")));
    g_window->resize(160, 200);
    g_window->show();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzSetUp(true);
    DataFolder::capture();
    QDir().mkpath(QStringLiteral("skin"));
    buildWindow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    {
        QFile file(QStringLiteral("skin/fuzz.css"));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }
    SkinSheet loaded;
    FUZZ_CHECK(SkinLoader::apply(QStringLiteral("fuzz"), &loaded));
    const SkinSheet direct = SkinSheet::fromBytes(bytes);
    FUZZ_CHECK(loaded.text() == direct.text());
    FUZZ_CHECK(!loaded.text().contains(QChar(0)));
    FUZZ_CHECK(loaded.text().size() <= bytes.size());
    FUZZ_CHECK(loaded.paletteColorName().size() <= 7);
    loaded.stylesTable();
    loaded.stylesTextAreas();
    // Drawing is where a sheet's rules are used.
    g_window->grab();
    return 0;
}
