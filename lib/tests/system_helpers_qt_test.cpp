/*
 * Checks the window lookup against live Qt widgets and the link opener against QDesktopServices.
 * Handler is registered for the URL schemes, so an opened link ends up in its list instead of
 * starting a program.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QUrl>
#include <QDesktopServices>
#include <QWidget>

#include "lib/system_helpers_qt.h"
#include "platform/testing/testing.h"

namespace {

// Stands in for the desktop's handler of a URL scheme and records what it was given.
class Handler : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  // QDesktopServices calls this by the name "open" through the meta-object, so it must stay a
  // slot, and the class needs Q_OBJECT and the .moc include at the end.
  void open(const QUrl& url) { opened << url; }
};

}  // namespace

TEST(FormularioAberto, ByObjectNameWithoutRegardToCase) {
  QWidget usuario;
  usuario.setObjectName("TF_Usuario");
  EXPECT_FALSE(lib::FormularioAberto("tf_usuario"));  // not shown yet
  usuario.show();
  struct Case { const char* name; bool open; };
  // The whole name must match: "TF_Usuari" lacks one letter and finds nothing.
  const Case cases[] = {{"tf_usuario", true}, {"TF_USUARIO", true}, {"TF_Usuario", true},
                        {"TF_Usuari", false}, {"TF_Cli", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(lib::FormularioAberto(c.name), c.open) << c.name;

  QWidget child(&usuario);  // not a top-level screen
  child.setObjectName("TF_Filho");
  // Shown like its parent, so only its place inside another widget can rule it out.
  child.show();
  EXPECT_FALSE(lib::FormularioAberto("TF_Filho"));
  // Closing hides the widget but the object lives on, so the answer follows visibility, not
  // existence.
  usuario.close();
  EXPECT_FALSE(lib::FormularioAberto("tf_usuario"));
}

TEST(AbreLink, HandsFilesAndAddressesToTheDesktop) {
  Handler h;
  // Handlers are registered for the whole process, so they are removed below before h goes out of
  // scope.
  QDesktopServices::setUrlHandler("https", &h, "open");
  QDesktopServices::setUrlHandler("http", &h, "open");
  QDesktopServices::setUrlHandler("file", &h, "open");
  testing_support::TempDir dir;
  testing_support::writeFile(dir / "boleto 1.pdf", "%PDF");

  EXPECT_TRUE(lib::AbreLink("https://www.exemplo.com.br/ajuda?x=1"));
  EXPECT_TRUE(lib::AbreLink("www.exemplo.com.br"));
  EXPECT_TRUE(lib::AbreLink((dir / "boleto 1.pdf").string()));
  EXPECT_FALSE(lib::AbreLink(""));
  QDesktopServices::unsetUrlHandler("https");
  QDesktopServices::unsetUrlHandler("http");
  QDesktopServices::unsetUrlHandler("file");

  // Four calls leave three entries, as the empty text reaches no handler. ASSERT stops here on a
  // wrong count, before the indexing.
  ASSERT_EQ(h.opened.size(), 3);
  EXPECT_EQ(h.opened[0], QUrl("https://www.exemplo.com.br/ajuda?x=1"));
  EXPECT_EQ(h.opened[1].host(), "www.exemplo.com.br");
  EXPECT_EQ(h.opened[2], QUrl::fromLocalFile(QString::fromStdString((dir / "boleto 1.pdf").string())));
}

#include "system_helpers_qt_test.moc"
