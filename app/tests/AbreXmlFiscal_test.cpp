// The NF-e and NFC-e XML viewers: the file's note loaded as it stands and previewed, the
// company's own note with its logo, a third party's without, a file of the other model or
// no note at all said in its box.
#include "app/AbreXmlFiscal.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "platform/testing/testing.h"
#include "sales/fiscal/tests/BaseFiscal.h"

namespace {

class AbreXml : public BaseFiscal {
 protected:
  // A note of the test issuer (the company's CNPJ) written to a file as the authority's
  // files are read: its XML as generated.
  std::filesystem::path arquivo(int modelo, int nNF) {
    fiscal::TRUDaNFe outro;
    fiscal_teste::AmbienteNFe::Configurar(outro, pasta_.path() / "gera");
    auto& n = fiscal_teste::AmbienteNFe::NovaNota(outro, nNF, modelo);
    const auto a = pasta_.path() / (std::to_string(nNF) + ".xml");
    std::ofstream(a, std::ios::binary) << n.GerarXML();
    return a;
  }
  struct Impresso {
    int nNF = 0;
    std::string logo;
    bool expande = false;
  };
  bool abre(int modelo, const std::filesystem::path& a) {
    app::PedidoAbreXml p;
    p.modelo = modelo;
    p.arquivo = a;
    p.impressao = &danfe_;
    p.propria = [](fiscal::TRUDaDFeReport& r) {
      r.Logo = "logovelumarinto.jpg";
      r.ExpandeLogoMarca = true;
    };
    p.imprime = [this](fiscal::TRUDaNFe& n) {
      impressos_.push_back({n.NotasFiscais[0].NFe().Ide.nNF, danfe_.Logo, danfe_.ExpandeLogoMarca});
    };
    return app::AbreXmlNota(c(), amb_.nfe, p);
  }
  testing_support::TempDir pasta_;
  fiscal::TRUDaNFeDANFeRL danfe_;
  std::vector<Impresso> impressos_;
};

TEST_F(AbreXml, TheCompanysNotePrintsWithItsLogoAndAThirdPartysWithout) {
  const auto a = arquivo(55, 345);
  ASSERT_TRUE(abre(55, a)) << s_.lastText();
  ASSERT_EQ(impressos_.size(), 1u);
  EXPECT_EQ(impressos_[0].nNF, 345);
  EXPECT_EQ(impressos_[0].logo, "logovelumarinto.jpg");
  EXPECT_TRUE(impressos_[0].expande);
  // The same file in another company's installation: the logo is taken off.
  c().execute("UPDATE tempresa SET CNPJ = '99888777000166'");
  ASSERT_TRUE(abre(55, a));
  ASSERT_EQ(impressos_.size(), 2u);
  EXPECT_EQ(impressos_[1].logo, "");
  EXPECT_FALSE(impressos_[1].expande);
  EXPECT_TRUE(s_.boxes().empty());
}

TEST_F(AbreXml, AFileOfTheOtherModelOrWithoutANoteIsRefusedInItsBox) {
  EXPECT_FALSE(abre(55, arquivo(65, 12)));
  EXPECT_EQ(s_.lastText(), "Arquivo XML não é uma NF-e modelo 55.");
  EXPECT_FALSE(abre(65, arquivo(55, 13)));
  EXPECT_EQ(s_.lastText(), "Arquivo XML não é uma NFC-e modelo 65.");
  const auto lixo = pasta_.path() / "lixo.xml";
  std::ofstream(lixo) << "<recibo><valor>10</valor></recibo>";
  EXPECT_FALSE(abre(55, lixo));
  EXPECT_TRUE(s_.lastText().rfind("Ação: Tentativa de abrir XML de NF-e.\r\rErro: ", 0) == 0) << s_.lastText();
  EXPECT_FALSE(abre(65, pasta_.path() / "nao-existe.xml"));
  EXPECT_TRUE(s_.lastText().rfind("Ação: Tentativa de abrir XML de NFC-e.\r\rErro: ", 0) == 0) << s_.lastText();
  EXPECT_TRUE(impressos_.empty());
}

}  // namespace
