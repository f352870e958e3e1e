// The NF-e and NFC-e XML viewers: the file's note loaded as it stands and previewed, the
// company's own note with its logo, a third party's without, a file of the other model or
// no note at all said in its box; the company's own NFC-e on the receipt printer of its
// settings.
#include "app/AbreXmlFiscal.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/ImpressoraExtrato.h"
#include "fiscal/impressao/RUDaNFeDANFCeFortes.h"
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

// The six values as the data module keeps them.
struct Campos {
  std::string nome, largura, superior, inferior, esquerda, direita;
  app::CamposImpressoraExtrato ref() { return {nome, largura, superior, inferior, esquerda, direita}; }
};

TEST_F(AbreXml, TheCompanysNfcePrintsOnTheReceiptPrinterOfItsSettings) {
  setConfig("ImpressoraExtratoSATMFENomeImpressora", "CUPOM");
  setConfig("ImpressoraExtratoSATMFELarguraBobina", "0");
  setConfig("ImpressoraExtratoSATMFEMargemSuperior", "");
  setConfig("ImpressoraExtratoSATMFEMargemInferior", "3");
  setConfig("ImpressoraExtratoSATMFEMargemDireita", "4");
  Campos campos;
  std::vector<std::string> instaladas;
  const auto instalada = [&](const std::string& nome) {
    for (const auto& i : instaladas)
      if (i == nome) return i;
    return std::string();
  };
  fiscal::TRUDaNFeDANFCeFortes danfce;
  struct Impressao {
    std::string impressora;
    bool preview;
    int largura;
    double sup, inf, esq, dir;
  };
  std::vector<Impressao> impressas;
  const auto abreNFCe = [&](const std::filesystem::path& a) {
    app::PedidoAbreXml p;
    p.modelo = 65;
    p.arquivo = a;
    p.impressao = &danfce;
    p.propria = [&](fiscal::TRUDaDFeReport&) {
      app::ConfiguraImpressoraExtratoSAT(c(), campos.ref(), danfce, danfce.LarguraBobina, instalada);
    };
    p.imprime = [&](fiscal::TRUDaNFe&) {
      impressas.push_back({danfce.Impressora, danfce.MostraPreview, danfce.LarguraBobina, danfce.MargemSuperior,
                           danfce.MargemInferior, danfce.MargemEsquerda, danfce.MargemDireita});
    };
    return app::AbreXmlNota(c(), amb_.nfe, p);
  };
  const auto a = arquivo(65, 77);
  // The printer named is not installed here: the preview, the defaults of the empty and "0" values.
  ASSERT_TRUE(abreNFCe(a)) << s_.lastText();
  ASSERT_EQ(impressas.size(), 1u);
  EXPECT_EQ(impressas[0].impressora, "");
  EXPECT_TRUE(impressas[0].preview);
  EXPECT_EQ(impressas[0].largura, 286);
  EXPECT_EQ(impressas[0].sup, 0);
  EXPECT_EQ(impressas[0].inf, 3);
  EXPECT_EQ(impressas[0].esq, 2);
  EXPECT_EQ(impressas[0].dir, 4);
  EXPECT_EQ(campos.nome, "CUPOM");
  // Installed: printed straight on it. The values read once are kept for the process.
  instaladas = {"CUPOM"};
  setConfig("ImpressoraExtratoSATMFEMargemDireita", "9");
  ASSERT_TRUE(abreNFCe(a));
  ASSERT_EQ(impressas.size(), 2u);
  EXPECT_EQ(impressas[1].impressora, "CUPOM");
  EXPECT_FALSE(impressas[1].preview);
  EXPECT_EQ(impressas[1].dir, 4);
  // A value that is not a whole number reaches the viewer's error box.
  campos.largura = "80mm";
  EXPECT_FALSE(abreNFCe(a));
  EXPECT_TRUE(s_.shownContaining("ImpressoraExtratoSATMFELarguraBobina não é um número inteiro")) << s_.lastText();
  EXPECT_EQ(impressas.size(), 2u);
  // Another company's NFC-e keeps the print as it was.
  campos.largura = "300";
  danfce.Impressora = "OUTRA";
  c().execute("UPDATE tempresa SET CNPJ = '99888777000166'");
  ASSERT_TRUE(abreNFCe(a));
  ASSERT_EQ(impressas.size(), 3u);
  EXPECT_EQ(impressas[2].impressora, "OUTRA");
  EXPECT_EQ(impressas[2].largura, 286);
}

}  // namespace
