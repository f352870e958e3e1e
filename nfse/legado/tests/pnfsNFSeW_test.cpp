/*
 * Checks how TNFSeW picks a writer for a layout, runs it, and reports the outcome. A small writer
 * and a table of factories stand in for the real layouts, so the tests see selection and alerts
 * rather than a real RPS. SetLayOutXML looks up the factory and attaches the note, GerarXml runs
 * the writer and turns its alerts into a false result, and ObterNomeArquivo reads the Id left in
 * the note. The note and the table are declared before the TNFSeW in each test, so they outlive
 * it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fiscal/base/ERUDaDFeException.h"
#include "nfse/legado/pnfsNFSeW.h"

namespace nfse::legado {
namespace {

// A layout of the tests: the RPS number as the one field "Numero" (1 to 5 characters),
// and the RPS Id "R" + number + series.
class EscritorDeTeste : public TNFSeWLayout {
 public:
  using TNFSeWLayout::TNFSeWLayout;

 protected:
  void GerarRps() override {
    Gerador.wGrupo("Rps");
    Gerador.wCampo(fiscal::tcStr, "#1", "Numero", 1, 5, 1, NFSe->IdentificacaoRps.Numero, "Número do RPS");
    Gerador.wGrupo("/Rps");
    NFSe->InfID.ID = "R" + NFSe->IdentificacaoRps.Numero + NFSe->IdentificacaoRps.Serie;
  }
};

// The table starts value-initialised, so a layout not assigned here, such as loSP, has no factory.
TEscritores EscritoresDeTeste() {
  TEscritores e{};
  const auto fabrica = [](TNFSeW& w) { return std::make_unique<EscritorDeTeste>(w); };
  e[loABRASFv2] = fabrica;
  e[loABRASFv1] = fabrica;
  e[loElotech] = fabrica;  // refused: that layout has no writer
  return e;
}

// Drops the result of GerarXml: a run that returns false because of alerts still gives "(nenhum)",
// and an exception of another type leaves the function.
std::string ErroDe(TNFSeW& w) {
  try {
    w.GerarXml();
  } catch (const fiscal::ERUDaDFeException& e) {
    return e.what();
  }
  return "(nenhum)";
}

TEST(NFSeWLegado, ANewWriterHasNoLayoutAndTheBaseSettings) {
  TNFSe n;
  const auto escritores = EscritoresDeTeste();
  TNFSeW w(n, escritores);
  EXPECT_EQ(w.LayOutXML(), loNone);
  auto& c = w.NFSeWClass();
  // The note given to the constructor is not attached until a layout is chosen.
  EXPECT_EQ(c.NFSe, nullptr);
  EXPECT_EQ(c.QuebradeLinha, ";");
  EXPECT_EQ(c.VersaoDados, "1.0");
  EXPECT_EQ(c.VersaoNFSe, ve100);
  EXPECT_EQ(c.Ambiente, fiscal::taProducao);
  EXPECT_EQ(c.Provedor, proNenhum);
  EXPECT_EQ(c.Gerador.FIgnorarTagNivel, "|?xml version|NFSe xmlns|infNFSe versao|obsCont|obsFisco|");
  EXPECT_TRUE(c.Opcoes.AjustarTagNro);
  EXPECT_EQ(c.Opcoes.GerarTagAssinatura, taSomenteSeAssinada);
  EXPECT_FALSE(c.Opcoes.NormatizarMunicipios || c.Opcoes.ValidarInscricoes || c.Opcoes.ValidarListaServicos);
}

TEST(NFSeWLegado, LayoutsWithoutAWriterRefuseToWrite) {
  TNFSe n;
  const auto escritores = EscritoresDeTeste();
  TNFSeW w(n, escritores);
  struct Caso {
    TLayOutXML layout;
    const char* erro;
  };
  const Caso casos[] = {
      {loNone, "TNFSeWClass.GerarXml, não implementado"},
      {loElotech, "TNFSeWClass.GerarXml, não implementado"},
      {loSP, "TNFSeWClass.GerarXml, não implementado"},  // no writer in the table
      {loABRASFv2, "(nenhum)"},
  };
  // One TNFSeW goes through the cases in turn, so the last one also shows that a refusal does not
  // block a later valid layout.
  for (const auto& c : casos) {
    w.SetLayOutXML(c.layout);
    EXPECT_EQ(w.LayOutXML(), c.layout);
    EXPECT_EQ(ErroDe(w), c.erro) << int(c.layout);
  }
  w.SetLayOutXML(loElotech);
  try {
    w.NFSeWClass().ObterNomeArquivo();
    ADD_FAILURE() << "a file name without a layout";
  } catch (const fiscal::ERUDaDFeException& e) {
    EXPECT_STREQ(e.what(), "TNFSeWClass.ObterNomeArquivo, não implementado");
  }
}

TEST(NFSeWLegado, TheSameLayoutKeepsTheWriterAndAnotherReplacesIt) {
  TNFSe n;
  const auto escritores = EscritoresDeTeste();
  TNFSeW w(n, escritores);
  w.SetLayOutXML(loABRASFv2);
  auto* primeiro = &w.NFSeWClass();
  EXPECT_EQ(primeiro->NFSe, &n);
  // These two values mark the writer. After a replacement they are back at their defaults, a surer
  // sign than the address, which a new object may reuse.
  primeiro->Prefixo3 = "ns3:";
  primeiro->QuebradeLinha = "|";

  w.SetLayOutXML(loABRASFv2);
  EXPECT_EQ(&w.NFSeWClass(), primeiro);
  EXPECT_EQ(w.NFSeWClass().Prefixo3, "ns3:");

  w.SetLayOutXML(loABRASFv1);
  EXPECT_EQ(w.NFSeWClass().Prefixo3, "");
  EXPECT_EQ(w.NFSeWClass().QuebradeLinha, ";");
  EXPECT_EQ(w.NFSeWClass().NFSe, &n);

  w.Clear();
  EXPECT_EQ(w.LayOutXML(), loNone);
  EXPECT_EQ(w.NFSeWClass().NFSe, nullptr);
}

TEST(NFSeWLegado, AnAlertMakesTheGenerationFailWithTheTextStillWritten) {
  TNFSe n;
  const auto escritores = EscritoresDeTeste();
  TNFSeW w(n, escritores);
  w.SetLayOutXML(loABRASFv2);
  // Stays valid because the layout does not change again in this test; another layout would
  // replace the writer that holds this generator.
  auto& g = w.NFSeWClass().Gerador;
  w.NFSeWClass().QuebradeLinha = "|";

  n.IdentificacaoRps.Numero = "12";
  n.IdentificacaoRps.Serie = "A";
  EXPECT_TRUE(w.GerarXml());
  EXPECT_EQ(g.ArquivoFormatoXML, "<Rps><Numero>12</Numero></Rps>");
  EXPECT_TRUE(g.ListaDeAlertas.empty());
  // The writer's line-break text reaches the generator's options during GerarXml, not when it is
  // assigned.
  EXPECT_EQ(g.Opcoes.QuebraLinha, "|");
  EXPECT_EQ(n.InfID.ID, "R12A");

  // Seven characters against a maximum of 5 give one alert and a false result, but the text is
  // written whole, not cut.
  n.IdentificacaoRps.Numero = "1234567";  // longer than the field allows
  EXPECT_FALSE(w.GerarXml());
  EXPECT_EQ(g.ArquivoFormatoXML, "<Rps><Numero>1234567</Numero></Rps>");
  EXPECT_EQ(g.ListaDeAlertas.size(), 1u);

  n.IdentificacaoRps.Numero = "3";  // the earlier alert and text are gone
  EXPECT_TRUE(w.GerarXml());
  EXPECT_EQ(g.ArquivoFormatoXML, "<Rps><Numero>3</Numero></Rps>");
}

TEST(NFSeWLegado, TheFileNameIsTheDigitsOfTheRpsId) {
  TNFSe n;
  const auto escritores = EscritoresDeTeste();
  TNFSeW w(n, escritores);
  w.SetLayOutXML(loABRASFv1);
  struct Caso {
    const char* id;
    const char* nome;
  };
  const Caso casos[] = {{"Rps_12A", "12.xml"}, {"", ".xml"}, {"x1y2-3", "123.xml"}};
  for (const auto& c : casos) {
    // The name depends on the Id alone, so no generation is needed first. "x1y2-3" keeps 1, 2 and
    // 3, and an empty Id gives just the extension without an error.
    n.InfID.ID = c.id;
    EXPECT_EQ(w.NFSeWClass().ObterNomeArquivo(), c.nome) << c.id;
  }
}

}  // namespace
}  // namespace nfse::legado
