// The rows of SigISSWeb (nfse/provedores/SigISSWeb.cpp): REST with XML bodies under the
// municipality's base address; the log-in's token as the Authorization header of the issue
// and of the cancellation.
#include <fstream>

#include "fiscal/dfe/tests/Ambiente.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/MunicipioTeste.h"
#include "platform/testing/caminhos.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kSenha = "S&nha\"1";
constexpr const char* kToken = "Bearer eyJ0eXAiOiJKV1QiLCJhbGciOi.c2lnaXNzd2Vi";

LinhaProvedor SigISSWeb(std::string operacao, std::string resposta) {
  LinhaProvedor l;
  l.nome = "SigISSWeb" + operacao;
  l.provedor = "SigISSWeb";
  l.versao = "1.00";
  l.operacao = std::move(operacao);
  l.acao.clear();
  l.envelope = Envelope::Nenhum;
  l.resposta = "SigISSWeb/" + resposta;
  l.certificadoCliente = false;
  l.usuario = "123.456.789-09";
  l.senha = kSenha;
  return l;
}

// After the log-in, whose answer is the token's.
LinhaProvedor ComLogin(LinhaProvedor l, const std::string& login = "SigISSWeb/Login.xml") {
  l.tokenAntes = true;
  l.respostasPor = {{"/nfse/rest/login", login}};
  l.cabecalhoAutorizacao = kToken;
  return l;
}

LinhaProvedor Gerar(const std::string& resposta = "GerarNfse.xml") {
  LinhaProvedor l = ComLogin(SigISSWeb("GerarNfse", resposta));
  l.caminho = "/nfse/rest/nfes";
  l.tipoConteudo = "text/xml";
  l.raiz = "notafiscal";
  return l;
}

LinhaProvedor Cancelar() {
  LinhaProvedor l = ComLogin(SigISSWeb("Cancelar", "Cancelar.xml"));
  l.metodo = "GET";
  l.ajustarCancelamento = [](nfse::TInfCancelamento& i) { i.SerieNFSe = "U"; };
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The log-in: the user's digits and the password as JSON strings, no token sent.
    Com(SigISSWeb("GerarToken", "Login.xml"),
        [](LinhaProvedor& l) {
          l.caminho = "/nfse/rest/login";
          l.tipoConteudo = "application/json";
          l.envelope = Envelope::Json;
          l.campo = "senha";
          l.cabecalhoAutorizacao = "-";
          l.lido = {{"Sucesso", "S"}, {"Token", kToken}, {"TokenSalvo", "0"}, {"SegredosSalvos", "0"}};
        }),
    Com(SigISSWeb("GerarToken", "LoginRecusado.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SigISSWebGerarTokenRecusado";
          l.caminho = "/nfse/rest/login";
          l.tipoConteudo = "application/json";
          l.envelope = Envelope::Json;
          l.campo = "senha";
          l.lido = {{"Sucesso", "N"}, {"Erros", "401"}, {"Token", ""}};
        }),
    // The issue: the RPS declared ISO-8859-1 with the log-in's token (its text without accents,
    // as the writers leave it); the taker a person; amounts with a comma; the payment form
    // empty; the note read back by its declared charset.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.discriminacao = "Revisão & peças";
          l.trechosEnvelope = {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><notafiscal>"};
          l.trechos = {"<notafiscal><cnpj_cpf_prestador>11222333000181</cnpj_cpf_prestador><exterior_dest>0</exterior_dest>"
                       "<cnpj_cpf_destinatario>12345678909</cnpj_cpf_destinatario><pessoa_destinatario>F"
                       "</pessoa_destinatario><ie_destinatario/><im_destinatario/><razao_social_destinatario>JOAO DA SILVA"
                       "</razao_social_destinatario>",
                       "<valor_nf>1000,00</valor_nf><deducao>0,00</deducao><valor_servico>0,00</valor_servico>"
                       "<data_emissao>05/03/2024</data_emissao><forma_de_pagamento/><descricao>Revisao &amp; pecas</descricao>"
                       "<id_codigo_servico>1401</id_codigo_servico><cancelada>N</cancelada><iss_retido>N</iss_retido>"
                       "<aliq_iss>5,00</aliq_iss>",
                       "<serie_rps>A1</serie_rps><rps>7</rps></notafiscal>"};
          l.ausentes = {"fone_destinatario"};
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "201"},
                    {"CodigoVerificacao", "AB12CD"},
                    {"Notas", "1"},
                    {"Nota1", "201"},
                    {"Nota1.Rps", "7"},
                    {"Discriminacao1", "Revisão\r\npeças"},
                    {"TokenSalvo", "0"},
                    {"SegredosSalvos", "0"}};
        }),
    // A taker without a document is abroad: none of its identification goes.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "SigISSWebGerarNfseTomadorNoExterior";
          l.ajustarRps = [](nfse::TNFSe& n) { n.Tomador.IdentificacaoTomador.CpfCnpj.clear(); };
          l.trechos = {"<exterior_dest>1</exterior_dest><razao_social_destinatario>"};
          l.ausentes = {"cnpj_cpf_destinatario", "pessoa_destinatario", "ie_destinatario", "im_destinatario"};
          l.lido = {{"Sucesso", "S"}};
        }),
    Com(Gerar("GerarNfseRecusado.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SigISSWebGerarNfseRecusado";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E5"}, {"Erro1", "RPS duplicado"}};
        }),
    Com(Gerar("TextoPlano.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SigISSWebGerarNfseTextoPlano";
          l.lido = {{"Sucesso", "N"}, {"Erros", ""}, {"Erro1", "Token expirado"}};
        }),
    // A refused log-in leaves no token: the issue is not sent, with no Authorization.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "SigISSWebGerarNfseAposLoginRecusado";
          l.respostasPor = {{"/nfse/rest/login", "SigISSWeb/LoginRecusado.xml"}};
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X213"}};
        }),
    // Without a log-in nothing is sent.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "SigISSWebGerarNfseSemLogin";
          l.tokenAntes = false;
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X213"}};
        }),
    // The cancellation: a GET whose path holds the number, series and reason, each
    // percent-encoded; the token as the header.
    Com(Cancelar(),
        [](LinhaProvedor& l) {
          l.motivoCancelamento = "Erro na emissão/valor 50%";
          l.ajustarCancelamento = [](nfse::TInfCancelamento& i) { i.SerieNFSe = "A/1"; };
          l.caminho = "/nfse/rest/nfes/cancela/101/serie/A/1/motivo/Erro na emissao/valor 50%";
          l.alvo = "/nfse/rest/nfes/cancela/101/serie/A%2F1/motivo/Erro%20na%20emissao%2Fvalor%2050%25";
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "P987"}, {"Situacao", "200"}};
        }),
    Com(Cancelar(),
        [](LinhaProvedor& l) {
          l.nome = "SigISSWebCancelarSemSerie";
          l.ajustarCancelamento = [](nfse::TInfCancelamento& i) { i.SerieNFSe.clear(); };
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X112"}};
        }),
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(SigISSWeb, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// The log-in's token is its component's: a second component of the same program has none,
// and its issue is not sent.
TEST(SigISSWebToken, PertenceAoComponenteQueFezOLogin) {
  MunicipioLoopback municipio(testing_support::CaminhoFonte("nfse/tests/respostas"), false);
  municipio.Responder("SigISSWeb/GerarNfse.xml");
  municipio.ResponderPor({{"/nfse/rest/login", "SigISSWeb/Login.xml"}});
  fiscal_teste::Instalacao inst;
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[3501905]\nNome=Amparo\nUF=SP\nProvedor=SigISSWeb\nHomRecepcionar=" << municipio.Url("/nfse") << "\n";
  auto componente = [&](nfse::TRUDaNFSeX& c) {
    Preparar(c, inst.dir.path());
    c.Configuracoes().Geral().setCodigoMunicipio(3501905);
    c.Configuracoes().Geral().Emitente.WSUser = "12345678909";
    c.Configuracoes().Geral().Emitente.WSSenha = kSenha;
  };
  nfse::TRUDaNFSeX a, b;
  componente(a);
  componente(b);
  a.GerarToken();
  ASSERT_TRUE(a.WebService().GerarToken.Sucesso);
  auto& n = b.NotasFiscais().New().NFSe;
  PreencherRps(n, "7");
  b.Emitir("1", nfse::meUnitario, false);
  ASSERT_EQ(b.WebService().Emite.Erros.Count(), 1u);
  EXPECT_EQ(b.WebService().Emite.Erros[0].Codigo, "X213");
  EXPECT_EQ(municipio.Pedidos().size(), 1u);
}

}  // namespace nfse_teste
