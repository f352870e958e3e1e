// The rows of PublicSoft 2.03 (nfse/provedores/PublicSoft.cpp): RPC operations with the
// message in "xml" and the SOAP header of environment, token and city code; and its token:
// taken for the company and environment, sent by their later calls, never an error answer.
#include <filesystem>
#include <fstream>
#include <thread>

#include "nfse/tests/TabelaProvedores.h"

#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioTeste.h"
#include "platform/testing/caminhos.h"

namespace nfse_teste {
namespace {

LinhaProvedor PublicSoft(std::string operacao, std::string nome, std::string raiz) {
  LinhaProvedor l;
  l.nome = "PublicSoft" + operacao;
  l.provedor = "PublicSoft";
  l.versao = "2.03";
  l.operacao = operacao;
  l.acao = "urn:index." + nome + "#" + nome;
  l.tipoConteudo = "text/xml";
  l.corpo = nome;
  l.campo = "xml";
  l.raiz = std::move(raiz);
  l.schema = "PUBLIC_SOFT/nfse.xsd";
  l.resposta = "PublicSoft/" + operacao + ".xml";
  l.senha = "CID-3501905";
  l.chaveAcesso = "CHAVE-PREF-77";
  l.trechosEnvelope = {"<producao xsi:type=\"xsd:boolean\">false</producao>",
                       "<codigoCidade xsi:type=\"xsd:string\">CID-3501905</codigoCidade>",
                       "<urn:" + nome + " soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><xml>"};
  return l;
}

const std::vector<std::string> kLoteAssinado = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico",
                                                "LoteRps"};

const std::vector<LinhaProvedor> kLinhas = {
    // The lot in CDATA, everything signed; the city's code never saved in clear.
    Com(PublicSoft("EnviarLote", "EnviarLoteRpsEnvio", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = kLoteAssinado;
          l.trechosEnvelope.push_back("<xml><![CDATA[<EnviarLoteRpsEnvio");
          l.lido = {{"Protocolo", "PS-8"}, {"Sucesso", "S"}, {"SegredosSalvos", "0"}};
        }),
    // In production the header says so.
    Com(PublicSoft("EnviarLote", "EnviarLoteRpsEnvio", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "PublicSoftEnviarLoteProducao";
          l.producao = true;
          l.assinados = kLoteAssinado;
          l.trechosEnvelope[0] = "<producao xsi:type=\"xsd:boolean\">true</producao>";
          l.lido = {{"Protocolo", "PS-8"}, {"Sucesso", "S"}};
        }),
    // Any other message escaped in "xml".
    Com(PublicSoft("ConsultarNFSePorRps", "ConsultarNfseRpsEnvio", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechosEnvelope.push_back("<xml>&lt;ConsultarNfseRpsEnvio");
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(PublicSoft("Cancelar", "CancelarNfseEnvio", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // An answer in plain text is one message without code, and no note.
    Com(PublicSoft("ConsultarNFSePorRps", "ConsultarNfseRpsEnvio", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "PublicSoftRespostaEmTexto";
          l.resposta = "PublicSoft/Texto.txt";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}, {"Erro1", "Servico indisponivel & em manutencao"}};
        }),
    // The service has no range query.
    Com(PublicSoft("ConsultarNFSePorFaixa", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"},
                    {"Erros", "X999"},
                    {"Erro1", "Erro de Conexão: Serviço não implementado para este provedor."}};
        }),
};

INSTANTIATE_TEST_SUITE_P(PublicSoft, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// ---- the token --------------------------------------------------------------------------

// Two municipalities of PublicSoft, each served by its own loopback municipality.
struct DuasPrefeituras : fiscal_teste::Instalacao {
  MunicipioLoopback a{testing_support::CaminhoFonte("nfse/tests/respostas")};
  MunicipioLoopback b{testing_support::CaminhoFonte("nfse/tests/respostas")};
  DuasPrefeituras() {
    std::ofstream(programa / "RUDaNFSeXServicos.ini")
        << "[3501905]\nNome=Amparo\nUF=SP\nProvedor=PublicSoft\nVersao=2.03\nProRecepcionar=" << a.Url("/nfse")
        << "\nHomRecepcionar=" << a.Url("/nfse") << "\n[1505304]\nNome=Oriximina\nUF=PA\nProvedor=PublicSoft\nVersao=2.03\n"
        << "ProRecepcionar=" << b.Url("/nfse") << "\nHomRecepcionar=" << b.Url("/nfse") << "\n";
  }
};

// A component of the company `cnpj` in the municipality `codigo`, saving under `pasta`.
void PrepararEmpresa(nfse::TRUDaNFSeX& c, const std::filesystem::path& pasta, int codigo, const std::string& cnpj) {
  Preparar(c, pasta);
  c.Aguardar = [](unsigned) {};
  c.Configuracoes().Arquivos().setPathSchemas(testing_support::CaminhoFonte("nfse/schemas/PUBLIC_SOFT"));
  c.Configuracoes().Geral().setCodigoMunicipio(codigo);
  auto& e = c.Configuracoes().Geral().Emitente;
  e.CNPJ = cnpj;
  e.WSSenha = "CID-" + std::to_string(codigo);
  e.WSChaveAcesso = "CHAVE-PREF-" + std::to_string(codigo);
  c.Configuracoes().WebServices().Salvar = true;
}

// The token the request's SOAP header carries.
std::string TokenDoPedido(const PedidoHttp& p) {
  const std::string inicio = "<token xsi:type=\"xsd:string\">";
  const auto i = p.corpo.find(inicio);
  if (i == std::string::npos) return "(sem token)";
  return p.corpo.substr(i + inicio.size(), p.corpo.find("</token>", i) - i - inicio.size());
}

std::string ConsultarPorRps(nfse::TRUDaNFSeX& c) {
  c.ConsultarNFSePorRps("7", "A1", "1");
  return c.WebService().ConsultaNFSeporRps.Sucesso ? "S" : "N";
}

// The token request carries the city's access key; a token answer's token is sent by every
// later call of that company, and never saved in clear.
TEST(TokenPublicSoft, PedidoComAChaveDaPrefeituraEDepoisOToken) {
  DuasPrefeituras inst;
  inst.a.ResponderPor({{"GerarToken", "PublicSoft/GerarToken.xml"},
                       {"ConsultarNfseRpsEnvio", "PublicSoft/ConsultarNFSePorRps.xml"}});
  nfse::TRUDaNFSeX c;
  PrepararEmpresa(c, inst.dir.path() / "a", 3501905, "11222333000181");
  c.GerarToken();
  const auto& t = c.WebService().GerarToken;
  EXPECT_TRUE(t.Sucesso);
  EXPECT_EQ(t.Token, "Bearer tok-publicsoft-A");
  EXPECT_EQ(ConsultarPorRps(c), "S");
  const auto pedidos = inst.a.Pedidos();
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(TokenDoPedido(pedidos[0]), "CHAVE-PREF-3501905");
  EXPECT_EQ(TokenDoPedido(pedidos[1]), "Bearer tok-publicsoft-A");
  for (const auto& f : std::filesystem::recursive_directory_iterator(inst.dir.path() / "a")) {
    if (!f.is_regular_file()) continue;
    std::ifstream in(f.path(), std::ios::binary);
    const std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(texto.find("tok-publicsoft-A"), std::string::npos) << f.path();
  }
}

// An error answer is no token: the next call sends none, not the error's text; nor does it
// send a token past the expiry the token itself states.
TEST(TokenPublicSoft, ErroOuTokenVencidoNaoSaoGuardados) {
  struct Caso {
    const char* resposta;
    const char* cnpj;
    bool sucesso;
  } casos[] = {{"PublicSoft/GerarTokenErro.xml", "45997418000153", false},
               {"PublicSoft/GerarTokenExpirado.xml", "04252011000110", true}};
  for (const auto& caso : casos) {
    DuasPrefeituras inst;
    inst.a.ResponderPor({{"GerarToken", caso.resposta}, {"ConsultarNfseRpsEnvio", "PublicSoft/ConsultarNFSePorRps.xml"}});
    nfse::TRUDaNFSeX c;
    PrepararEmpresa(c, inst.dir.path() / "a", 3501905, caso.cnpj);
    c.GerarToken();
    EXPECT_EQ(c.WebService().GerarToken.Sucesso, caso.sucesso) << caso.resposta;
    ConsultarPorRps(c);
    const auto pedidos = inst.a.Pedidos();
    ASSERT_EQ(pedidos.size(), 2u) << caso.resposta;
    EXPECT_EQ(TokenDoPedido(pedidos[1]), "") << caso.resposta;
  }
}

// Two components of two companies on two threads each take and send their own token.
TEST(TokenPublicSoft, DuasEmpresasEmDuasThreadsComSeusTokens) {
  DuasPrefeituras inst;
  inst.a.ResponderPor({{"GerarToken", "PublicSoft/GerarToken.xml"},
                       {"ConsultarNfseRpsEnvio", "PublicSoft/ConsultarNFSePorRps.xml"}});
  inst.b.ResponderPor({{"GerarToken", "PublicSoft/GerarTokenB.xml"},
                       {"ConsultarNfseRpsEnvio", "PublicSoft/ConsultarNFSePorRps.xml"}});
  nfse::TRUDaNFSeX ca, cb;
  PrepararEmpresa(ca, inst.dir.path() / "a", 3501905, "60701190000104");
  PrepararEmpresa(cb, inst.dir.path() / "b", 1505304, "33000167000101");
  ASSERT_NE(ca.Provider(), nullptr);
  ASSERT_NE(cb.Provider(), nullptr);
  auto trabalho = [](nfse::TRUDaNFSeX& c) {
    for (int i = 0; i < 3; ++i) {
      c.GerarToken();
      ConsultarPorRps(c);
    }
  };
  std::thread ta(trabalho, std::ref(ca)), tb(trabalho, std::ref(cb));
  ta.join();
  tb.join();
  for (auto* m : {&inst.a, &inst.b}) {
    const auto pedidos = m->Pedidos();
    ASSERT_EQ(pedidos.size(), 6u);
    const std::string esperado = m == &inst.a ? "Bearer tok-publicsoft-A" : "Bearer tok-publicsoft-B";
    for (std::size_t i = 1; i < pedidos.size(); i += 2) EXPECT_EQ(TokenDoPedido(pedidos[i]), esperado) << i;
  }
}

}  // namespace
}  // namespace nfse_teste
