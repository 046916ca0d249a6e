// Every test of this program keeps its settings in a folder of its own, never in the user's
// configuration: the INI location of QSettings is a temporary folder for the whole run, and
// each window test starts from an empty settings file (WindowTest::Start).
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class StoredSettingsLocation : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.path());
    }

private:
    QTemporaryDir folder_;
};

[[maybe_unused]] ::testing::Environment* const kLocation =
    ::testing::AddGlobalTestEnvironment(new StoredSettingsLocation);

}  // namespace
