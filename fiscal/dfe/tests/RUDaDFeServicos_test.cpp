/*
 * Checks how a service name, model, state, environment and version turn into a URL. The lookup
 * reads section and key lines from the component's Params, from a services file beside the
 * program, or from a built-in table picked by ResourceName. Each test creates an Instalacao before
 * the component, then calls LerServicoDeParams or LerURLDeParams. LerServicoDeParams takes the
 * version by reference and may change it, so a caller that repeats the lookup has to set the
 * version again first.
 */
#include <gtest/gtest.h>

#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/dfe/tests/Ambiente.h"

namespace {
using namespace fiscal;

// A family names its services resource in its own configuration, so that the default
// services file name (fixed when the component starts) follows it.
struct ConfNFe : TConfiguracoes {
  using TConfiguracoes::TConfiguracoes;
  std::unique_ptr<TWebServicesConf> CriarWebServicesConf() override {
    auto w = std::make_unique<TWebServicesConf>(*this);
    w->ResourceName = "RUDaNFeServicos";
    return w;
  }
};
struct ComponenteNFe : TRUDaDFe {
  // A virtual call made inside the base constructor would not reach this override, so ConfNFe
  // takes effect through a call made once the base part has been built.
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override { return std::make_unique<ConfNFe>(this, "NFe"); }
};

// Replaces the component's Params with the text cut at each line feed. A text that ends in a line
// feed yields one more, empty entry: "a\nb\n" becomes "a", "b" and "". An empty text yields a
// single empty entry.
void Params(TRUDaDFe& c, const std::string& texto) {
  auto& p = c.Configuracoes().WebServices().Params;
  p.clear();
  std::size_t i = 0;
  // The bound includes size() because i may stand just past a final line feed; substr accepts that
  // position and returns an empty string, and the missing line feed then ends the loop.
  while (i <= texto.size()) {
    const auto f = texto.find('\n', i);
    p.push_back(texto.substr(i, f == std::string::npos ? std::string::npos : f - i));
    if (f == std::string::npos) break;
    i = f + 1;
  }
}

// Turns a failed lookup into its message so that tests can compare the text; a lookup that
// succeeds gives "". Just ERUDaDFeException is caught, and other exception types go on to the
// caller, which OutrasFamilias relies on. The environment is fixed to taProducao, so the sections
// involved end in _P.
std::string Erro(TRUDaDFe& c, const std::string& modelo, const std::string& uf, const std::string& servico,
                 double versao) {
  try {
    std::string url;
    c.LerServicoDeParams(modelo, uf, taProducao, servico, versao, url);
  } catch (const ERUDaDFeException& e) {
    return e.what();
  }
  return "";
}

TEST(Servicos, TabelaEmbutidaSegueARedirecaoDoEstado) {
  fiscal_teste::Instalacao inst;
  ComponenteNFe c;
  struct Caso {
    std::string modelo, uf;
    TfscTipoAmbiente amb;
    std::string servico;
    std::string url;
  };
  // AC, MA and PE are expected at shared hosts, so their rows pass when the state's redirection is
  // followed, while SP has a host of its own. SVC-AN stands in the state's place and leads to the
  // same URL as MA. The "nfce" and "pe" row asks in lower case.
  const Caso casos[] = {
      {"NFe", "AC", taProducao, "NfeStatusServico", "https://nfe.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx"},
      {"NFe", "SP", taHomologacao, "NFeAutorizacao", "https://homologacao.nfe.fazenda.sp.gov.br/ws/nfeautorizacao4.asmx"},
      {"NFe", "MA", taProducao, "NfeStatusServico", "https://www.sefazvirtual.fazenda.gov.br/NFeStatusServico4/NFeStatusServico4.asmx"},
      {"nfce", "pe", taProducao, "NfeAutorizacao", "https://nfce.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx"},
      {"NFe", "SVC-AN", taProducao, "NfeStatusServico", "https://www.sefazvirtual.fazenda.gov.br/NFeStatusServico4/NFeStatusServico4.asmx"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.modelo + " " + k.uf + " " + k.servico);
    double v = 4.00;
    std::string url;
    c.LerServicoDeParams(k.modelo, k.uf, k.amb, k.servico, v, url);
    EXPECT_EQ(url, k.url);
    EXPECT_DOUBLE_EQ(v, 4.00);
  }
  // Bahia names its own SOAP actions.
  double v = 4.00;
  std::string url, servico, acao;
  // This overload also hands back the service namespace and the SOAP action. The URL is then
  // checked by its beginning alone: rfind with position 0 can match nowhere but at the start.
  c.LerServicoDeParams("NFe", "BA", taProducao, "NFeStatusServico", v, url, servico, acao);
  EXPECT_EQ(acao, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
  EXPECT_EQ(url.rfind("https://nfe.sefaz.ba.gov.br/", 0), 0u) << url;
}

TEST(Servicos, OutrasFamilias) {
  fiscal_teste::Instalacao inst;
  TRUDaDFe c;
  // The resource is named after construction and still decides the table used, so the name has to
  // be set before the first lookup.
  c.Configuracoes().WebServices().ResourceName = "RUDaMDFeServicos";
  double v = 3.00;
  std::string url;
  c.LerServicoDeParams("MDFe", "SP", taHomologacao, "MDFeStatusServico", v, url);
  EXPECT_EQ(url, "https://mdfe-homologacao.svrs.rs.gov.br/ws/MDFeStatusServico/MDFeStatusServico.asmx");
  TRUDaDFe g;
  g.Configuracoes().WebServices().ResourceName = "RUDaGTINServicos";
  // Every state asks the shared virtual authority's one GTIN endpoint, in both environments.
  for (const char* uf : {"SP", "AC", "TO"})
    for (TfscTipoAmbiente amb : {taProducao, taHomologacao}) {
      v = 1.00;
      g.LerServicoDeParams("GTIN", uf, amb, "GTINConsulta", v, url);
      EXPECT_EQ(url, "https://dfe-servico.svrs.rs.gov.br/ws/ccgConsGTIN/ccgConsGTIN.asmx") << uf;
    }
  TRUDaDFe semRecurso;
  semRecurso.Configuracoes().WebServices().ResourceName = "RUDaNadaServicos";
  // The exception must pass through Erro uncaught: an unknown resource raises a type that Erro
  // does not turn into text, unlike a section or key that is not found.
  EXPECT_THROW(Erro(semRecurso, "NFe", "SP", "x", 1), ERUDaException);
}

TEST(Servicos, EscolhaDaChaveEVersao) {
  fiscal_teste::Instalacao inst;
  TRUDaDFe c;
  c.Configuracoes().WebServices().ResourceName = "Teste";
  // The lines cover what the reader must accept: a comment, blanks around key and value, a blank
  // after a section header, a key in lower case and a key with no value. CC and DD redirect to
  // each other, and EE redirects to a section that does not exist.
  Params(c,
         "; comentário\n"
         "[X_AA_P]\n"
         "  Servico_3.10 = https://aa/310  \n"
         "nfeconsultacadastro_2.0=https://aa/cad\n"
         "Vazio_4.00=\n"
         "[X_BB_P] \n"
         "Servico_4.00=https://bb/400\n"
         "Servico=https://bb/sem-versao\n"
         "[X_CC_P]\n"
         "Usar=X_DD_P\n"
         "[X_DD_P]\n"
         "Usar=X_CC_P\n"
         "[X_EE_P]\n"
         "Usar=X_FF_P\n");
  struct Caso {
    const char* nome;
    std::string uf, servico;
    double pedida;
    std::string url;
    double versao;
  };
  // Asking AA for Servico 4.00 finds no such key, so the highest version not above it, 3.10, is
  // used and the version argument drops to 3.10. Asking BB for 3.10 finds just 4.00, which is
  // above the request, so the key without a version answers and the argument stays 3.10.
  const Caso casos[] = {
      {"só a anterior existe", "AA", "Servico", 4.00, "https://aa/310", 3.10},
      {"chave escrita 2.0", "AA", "NfeConsultaCadastro", 2.00, "https://aa/cad", 2.00},
      {"só a posterior: a chave sem versão", "BB", "servico", 3.10, "https://bb/sem-versao", 3.10},
      {"exata, letra de outro caso", "bb", "SERVICO", 4.00, "https://bb/400", 4.00},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    double v = k.pedida;
    std::string url;
    c.LerServicoDeParams("X", k.uf, taProducao, k.servico, v, url);
    EXPECT_EQ(url, k.url);
    EXPECT_DOUBLE_EQ(v, k.versao);
  }
  // A key that is present with an empty value counts as not found.
  EXPECT_EQ(Erro(c, "X", "AA", "Vazio", 4.00),
            "URL para o serviço \"Vazio\" não encontrada na sessão \"X_AA_P\" no arquivo \"Teste\"");
  // The lookup goes from CC to DD and back to CC; the message names the section met for the second
  // time. For EE, below, it names the target X_FF_P and not the section that pointed there.
  EXPECT_EQ(Erro(c, "X", "CC", "Servico", 4.00),
            "Redirecionamento circular detectado: Sessão \"X_CC_P\" no arquivo \"Teste\"");
  EXPECT_EQ(Erro(c, "X", "EE", "Servico", 4.00), "Sessão \"X_FF_P\", não encontrada no arquivo \"Teste\"");
  EXPECT_EQ(Erro(c, "", "EE", "Servico", 4.00), "ModeloDFe não pode ser vazio");
  EXPECT_EQ(Erro(c, "X", "", "Servico", 4.00), "UF não pode ser vazia");
}

TEST(Servicos, ArquivoDeSubstituicaoSoDaPastaDoPrograma) {
  fiscal_teste::Instalacao inst;
  const std::string meu = "[NFe_SP_P]\nNfeStatusServico_4.00=https://127.0.0.1/meu\n";
  {
    // An empty file beside the program is ignored.
    testing_support::writeFile(inst.programa / "RUDaNFeServicos.ini", "");
    ComponenteNFe c;
    EXPECT_NE(c.LerURLDeParams("NFe", "SP", taProducao, "NfeStatusServico", 4.00), "https://127.0.0.1/meu");
  }
  {
    testing_support::writeFile(inst.programa / "RUDaNFeServicos.ini", meu);
    ComponenteNFe c;
    EXPECT_EQ(c.LerURLDeParams("NFe", "SP", taProducao, "NfeStatusServico", 4.00), "https://127.0.0.1/meu");
  }
  {
    // A name pointing outside the program's folder is not read.
    std::filesystem::create_directories(inst.dir / "fora");
    testing_support::writeFile(inst.dir / "fora" / "RUDaNFeServicos.ini", meu);
    // The file left by the block above must go, or its URL could be found there and hide what this
    // block checks.
    std::filesystem::remove(inst.programa / "RUDaNFeServicos.ini");
    ComponenteNFe c;
    c.Configuracoes().Arquivos().setIniServicos((inst.dir / "fora" / "RUDaNFeServicos.ini").string());
    EXPECT_NE(c.LerURLDeParams("NFe", "SP", taProducao, "NfeStatusServico", 4.00), "https://127.0.0.1/meu");
    // This path begins with the program's folder but leaves it through "..", so comparing the
    // leading text would not be enough to tell that it lies outside.
    c.Configuracoes().Arquivos().setIniServicos((inst.programa / ".." / "fora" / "RUDaNFeServicos.ini").string());
    // Lines already in Params win over the file, so they are cleared before the load is asked for
    // again under the new name.
    c.Configuracoes().WebServices().Params.clear();
    c.CarregarServicosIni(false);
    EXPECT_NE(c.LerURLDeParams("NFe", "SP", taProducao, "NfeStatusServico", 4.00), "https://127.0.0.1/meu");
  }
  {
    // Lines the program placed in Params come first; neither file nor table is read.
    ComponenteNFe c;
    Params(c, "[NFe_SP_P]\nNfeStatusServico_4.00=https://params\n");
    EXPECT_EQ(c.LerURLDeParams("NFe", "SP", taProducao, "NfeStatusServico", 4.00), "https://params");
  }
}

}  // namespace
