// The own-layout base: a provider of its own layout registered as municipal providers
// are, its batch handed to its message builder, and the refusals of what it does not offer.
#include <gtest/gtest.h>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/tests/MunicipioTeste.h"

namespace nfse {
namespace {

// Holds the parameters of the last lot handed to GerarMsgDadosEmitir, so a test can see what the
// base class passed in. It is shared by the whole program and not reset between tests, which is
// why the tests check for zero errors before reading it: after a refused lot it would still hold
// an earlier one.
TNFSeParamsResponse ultimoLote;

class TProviderProprioTeste : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    // The prefixes are set without a colon, yet they reach the message builder as "e:" and "t:",
    // so the base class adds the separator and GerarMsgDadosEmitir can join prefix and tag
    // directly.
    ConfigMsgDados().Prefixo = "e";
    ConfigMsgDados().PrefixoTS = "t";
    ConfigMsgDados().LoteRps.xmlns = "urn:lote";
    ConfigMsgDados().XmlRps.xmlns = "urn:rps";
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ABRASFv2>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_ABRASFv2>(*this); }
  // With no transport here, an operation that gets as far as asking for a client ends in this
  // exception. The tests must therefore stop at validation, at the generated lot or at a refusal.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo) override {
    throw fiscal::ERUDaDFeException("sem transporte");
  }
  // Keeps a copy of the parameters for the tests, then wraps the RPS fragments in one element that
  // carries the namespace declarations.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    ultimoLote = p;
    r.ArquivoEnvio = "<" + p.Prefixo + p.TagEnvio + p.NameSpace + ">" + p.Xml + "</" + p.Prefixo + p.TagEnvio + ">";
  }
};

// The initializer runs while the program's globals are set up, before the tests start, so
// SetProvedor(proAgili, ...) already finds the class.
const bool registrado = RegistrarProvider<TProviderProprioTeste>(proAgili);

// Each test builds its own environment, so limits or prefixes changed on one provider don't reach
// the next. The installation is declared before the component and so outlives it, since members
// are destroyed in reverse order.
struct AmbienteProprio {
  nfse_teste::Instalacao inst;
  TRUDaNFSeX c;
  AmbienteProprio() {
    nfse_teste::Preparar(c, inst.dir.path());
    c.SetProvedor(proAgili, ve100);
  }
};

TEST(ProviderProprio, LimitesDoLoteJuntos) {
  AmbienteProprio a;
  ASSERT_NE(a.c.Provider(), nullptr);
  EXPECT_EQ(a.c.Provider()->ConfigGeral().Layout, loProprio);
  // A maximum below the minimum lets one lot break both limits: 3 RPS are more than 2 and fewer
  // than 5. Both errors must come back from the same call, in this order, rather than just the
  // first.
  a.c.Provider()->ConfigGeral().NumMaxRpsEnviar = 2;
  a.c.Provider()->ConfigGeral().NumMinRpsEnviar = 5;
  for (const char* n : {"1", "2", "3"}) nfse_teste::PreencherRps(a.c.NotasFiscais().New().NFSe, n);
  a.c.Emitir("4", meLoteAssincrono, false);
  const auto& e = a.c.WebService().Emite;
  ASSERT_EQ(e.Erros.Count(), 2u);
  EXPECT_EQ(e.Erros[0].Codigo, "X003");
  EXPECT_EQ(e.Erros[1].Codigo, "X005");
}

TEST(ProviderProprio, LoteComDoisNamespacesEPrefixos) {
  AmbienteProprio a;
  for (const char* n : {"8", "9"}) nfse_teste::PreencherRps(a.c.NotasFiscais().New().NFSe, n);
  a.c.GerarLote("6", 50, meLoteAssincrono);
  // The streamed text is evaluated only when the assertion fails, so Erros[0] is not read from an
  // empty list.
  ASSERT_EQ(a.c.WebService().Gerar.Erros.Count(), 0u) << a.c.WebService().Gerar.Erros[0].Descricao;
  EXPECT_EQ(ultimoLote.NameSpace, " xmlns:e=\"urn:lote\" xmlns:t=\"urn:rps\"");
  EXPECT_EQ(ultimoLote.Prefixo, "e:");
  EXPECT_EQ(ultimoLote.Prefixo2, "t:");
  EXPECT_EQ(ultimoLote.IdAttr, " Id=\"Lote_6\"");
  EXPECT_EQ(ultimoLote.Xml.find('\n'), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // fragment begins with a prefixed Rps.
  EXPECT_EQ(ultimoLote.Xml.rfind("<t:Rps>", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(a.c.WebService().Gerar.NomeArq)) << a.c.WebService().Gerar.NomeArq;
}

// Every prefix the lot writes is declared: with one namespace for the lot and the RPS,
// the RPS prefix gets its own declaration, and the lot is well-formed with its elements in
// that namespace.
TEST(ProviderProprio, PrefixosDeclaradosComUmNamespace) {
  // The second declaration appears only when the RPS prefix differs from the lot's. For "e" and
  // "e" it has to be left out, because the same xmlns attribute twice on one element is not
  // well-formed XML.
  struct Caso {
    const char *prefixo, *prefixoTS, *nameSpace, *prefixo2;
  } casos[] = {{"e", "t", " xmlns:e=\"urn:um\" xmlns:t=\"urn:um\"", "t:"},
               {"e", "e", " xmlns:e=\"urn:um\"", "e:"},
               {"", "t", " xmlns=\"urn:um\" xmlns:t=\"urn:um\"", "t:"},
               {"", "", " xmlns=\"urn:um\"", ""}};
  for (const auto& c : casos) {
    AmbienteProprio a;
    auto& m = a.c.Provider()->ConfigMsgDados();
    m.Prefixo = c.prefixo;
    m.PrefixoTS = c.prefixoTS;
    m.LoteRps.xmlns = m.XmlRps.xmlns = "urn:um";
    nfse_teste::PreencherRps(a.c.NotasFiscais().New().NFSe, "8");
    a.c.GerarLote("6", 50, meLoteAssincrono);
    const std::string caso = std::string(c.prefixo) + "/" + c.prefixoTS;
    ASSERT_EQ(a.c.WebService().Gerar.Erros.Count(), 0u) << caso << ": " << a.c.WebService().Gerar.Erros[0].Descricao;
    EXPECT_EQ(ultimoLote.NameSpace, c.nameSpace) << caso;
    EXPECT_EQ(ultimoLote.Prefixo2, c.prefixo2) << caso;
    // The RPS fragments use prefixes they don't declare themselves, so they are parsed inside a
    // root element that carries the declarations.
    const std::string lote = "<" + ultimoLote.Prefixo + "Lote" + ultimoLote.NameSpace + ">" + ultimoLote.Xml + "</" +
                             ultimoLote.Prefixo + "Lote>";
    fiscal::TDocumentoXml doc(lote);
    EXPECT_EQ(fiscal::NamespaceDe(xml::Achar(doc.Raiz(), "Rps")), "urn:um") << caso << "\n" << lote;
  }
}

TEST(ProviderProprio, ServicosNaoOferecidosSaoRecusados) {
  AmbienteProprio a;
  TInfCancelamento inf;
  inf.NumeroNFSe = "1";
  inf.CodCancelamento = "1";
  // A service that is not offered is refused in two ways: cancellation throws and leaves the
  // status idle, while the generic query returns normally with X001 among its errors and no
  // request text.
  try {
    a.c.CancelarNFSe(inf);
    ADD_FAILURE() << "cancellation accepted";
  } catch (const fiscal::ERUDaDFeException& e) {
    EXPECT_EQ(std::string(e.what()), "Serviço não implementado para este provedor.");
  }
  EXPECT_EQ(a.c.Status(), stNFSeIdle);
  TInfConsultaNFSe q;
  q.tpConsulta = tcPorCodigoVerificacao;
  a.c.ConsultarNFSeGenerico(q);
  ASSERT_EQ(a.c.WebService().ConsultaNFSe.Erros.Count(), 1u);
  EXPECT_EQ(a.c.WebService().ConsultaNFSe.Erros[0].Codigo, "X001");
  EXPECT_TRUE(a.c.WebService().ConsultaNFSe.ArquivoEnvio.empty());
}

TEST(ProviderProprio, QuebrasDeLinha) {
  AmbienteProprio a;
  auto* p = dynamic_cast<TRUDaNFSeProviderProprio*>(a.c.Provider());
  ASSERT_NE(p, nullptr);
  // The pair "\r\n" counts as one break, so the second check yields one "&#10;" and not two. The
  // last input, only blanks and a break, comes back unchanged.
  EXPECT_EQ(p->TrocarQuebraDeLinha("a\r\nb\rc\nd", ""), "abcd");
  EXPECT_EQ(p->TrocarQuebraDeLinha("a\r\nb", "&#10;"), "a&#10;b");
  EXPECT_EQ(p->TrocarQuebraDeLinha("  \r\n", ""), "  \r\n");
}

}  // namespace
}  // namespace nfse
