// The rows of eISS (nfse/provedores/eISS.cpp): a REST service of JSON without client
// certificate. The token is asked for with the company's access key and kept whole; the
// notes go Base64-encoded under "Bearer" and that token. Every answer that is not the
// service's JSON is an error, and the notes it returns are read from its JSON.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fiscal/util/Criptografia.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioLoopback.h"
#include "nfse/tests/MunicipioTeste.h"
#include "platform/rtl/datetime.h"
#include "platform/testing/caminhos.h"

namespace nfse_teste {
namespace {

constexpr int kCosmopolis = 3512803;
constexpr const char* kToken = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMSJ9.tok-eiss-A1";
constexpr const char* kChave = "AK-eiss-<&>-77";
constexpr const char* kCaminhoToken = "/nfse/Api/Integracao/Token";
constexpr const char* kCaminhoNotas = "/nfse/Api/Importacao/NotaFiscal/Prestador";

// Cosmópolis on eISS, its address the loopback municipality's (none when `url` is empty).
struct InstalacaoEISS : fiscal_teste::Instalacao {
  MunicipioLoopback municipio{testing_support::CaminhoFonte("nfse/tests/respostas"), false};
  nfse::TRUDaNFSeX c;
  explicit InstalacaoEISS(bool comEndereco = true) {
    const std::string url = comEndereco ? municipio.Url("/nfse") : "";
    std::ofstream(programa / "RUDaNFSeXServicos.ini")
        << "[" << kCosmopolis << "]\nNome=Cosmopolis\nUF=SP\nProvedor=eISS\n"
        << (url.empty() ? "" : "ProRecepcionar=" + url + "\nHomRecepcionar=" + url + "\n");
    Preparar(c, dir.path());
    c.Aguardar = [](unsigned) {};
    c.Configuracoes().Geral().setCodigoMunicipio(kCosmopolis);
    c.Configuracoes().Geral().Emitente.WSChaveAcesso = kChave;
    c.Configuracoes().WebServices().Salvar = true;
    c.Configuracoes().Geral().ConsultaLoteAposEnvio = false;
  }
  void Responder(std::map<std::string, std::string> porCaminho) {
    std::map<std::string, std::string> m;
    for (auto& [caminho, arquivo] : porCaminho) m[caminho] = "eISS/" + arquivo;
    municipio.ResponderPor(m);
  }
  // A note of the test company in Cosmópolis for a taker of São Paulo.
  void NovaNota(const std::string& numero) {
    auto& n = c.NotasFiscais().New().NFSe;
    PreencherRps(n, numero);
    n.Prestador.Endereco.CodigoMunicipio = std::to_string(kCosmopolis);
    n.Tomador.Endereco.CodigoMunicipio = "3550308";
    n.Tomador.Endereco.xMunicipio = "São Paulo";
    n.Tomador.Endereco.UF = "SP";
    auto& item = n.Servico.ItemServico.New();
    item.Descricao = "Troca de óleo";
    item.Quantidade = nfse::D("2");
    item.ValorUnitario = nfse::D("500");
  }
  // How many files the component saved hold `segredo`, as written or JSON-escaped.
  int ArquivosCom(const std::string& segredo) {
    const std::string json = nlohmann::json(segredo).dump();
    int n = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(dir.path() / "docs")) {
      if (!f.is_regular_file()) continue;
      std::ifstream in(f.path(), std::ios::binary);
      const std::string t((std::istreambuf_iterator<char>(in)), {});
      if (t.find(segredo) != std::string::npos || t.find(json.substr(1, json.size() - 2)) != std::string::npos) ++n;
    }
    return n;
  }
};

// The token request carries the access key, the CNPJ and the city as JSON strings and no
// authorization; the bare token is kept whole and the send of two notes carries it. The
// notes reach the service as {"Notas":[...]} in Base64, in plain ASCII, the CEP as its
// digits; neither the key nor the token is saved in clear.
TEST(eISS, TokenEDepoisAsNotasComOToken) {
  InstalacaoEISS inst;
  inst.Responder({{kCaminhoToken, "Token.txt"}, {kCaminhoNotas, "Enviar.json"}});
  inst.c.GerarToken();
  const auto& t = inst.c.WebService().GerarToken;
  EXPECT_TRUE(t.Sucesso);
  EXPECT_EQ(t.Token, kToken);
  inst.NovaNota("7");
  inst.NovaNota("8");
  inst.c.Emitir("9", nfse::meLoteAssincrono, false);
  const auto& e = inst.c.WebService().Emite;
  EXPECT_TRUE(e.Sucesso) << (e.Erros.Count() ? e.Erros[0].Descricao : "");

  const auto pedidos = inst.municipio.Pedidos();
  ASSERT_EQ(pedidos.size(), 2u);
  const PedidoHttp& token = pedidos[0];
  EXPECT_EQ(token.caminho, kCaminhoToken);
  EXPECT_EQ(token.metodo, "POST");
  EXPECT_EQ(token.tipoConteudo, "application/json");
  EXPECT_EQ(token.autorizacao, "");
  EXPECT_EQ(token.corpo, std::string("{\"AccessKey\":\"") + "AK-eiss-<&>-77" + "\",\"Documento\":\"" + Certs().cnpj +
                             "\",\"CodigoCidade\":\"3512803\"}");

  const PedidoHttp& envio = pedidos[1];
  EXPECT_EQ(envio.recusa, "");
  EXPECT_EQ(envio.caminho, kCaminhoNotas);
  EXPECT_EQ(envio.tipoConteudo, "application/json");
  EXPECT_EQ(envio.autorizacao, std::string("Bearer ") + kToken);
  const std::string texto = fiscal::Base64Decode(envio.corpo);
  for (unsigned char ch : texto) EXPECT_LT(ch, 0x80) << texto;
  const auto j = nlohmann::ordered_json::parse(texto);
  ASSERT_EQ(j.size(), 1u);
  ASSERT_EQ(j["Notas"].size(), 2u);
  const auto& n7 = j["Notas"][0]["NotaFiscal"];
  EXPECT_EQ(n7["Correlacao"], "7");
  EXPECT_EQ(j["Notas"][1]["NotaFiscal"]["Correlacao"], "8");
  EXPECT_EQ(n7["MesPrestacao"], 3);
  EXPECT_EQ(n7["AnoPrestacao"], 2024);
  EXPECT_EQ(n7["Vencimento"], "05/03/2024");
  EXPECT_EQ(n7["CodigoIbgeMunicipioPrestacao"], kCosmopolis);
  EXPECT_EQ(n7["ForaDoMunicipio"], true);
  EXPECT_EQ(n7["Valor"].dump(), "1000");
  EXPECT_EQ(n7["ValorPis"].dump(), "6.5");
  EXPECT_EQ(n7["Tomador"]["Documento"]["Valor"], "12345678909");
  EXPECT_EQ(n7["Tomador"]["Endereco"]["Cep"], 68270000);
  EXPECT_EQ(n7["Tomador"]["Endereco"]["Cidade"], "Sao Paulo");
  EXPECT_EQ(n7["Itens"][0]["Descricao"], "Troca de oleo");
  EXPECT_EQ(n7["Itens"][0]["ValorUnitario"].dump(), "500");
  std::vector<std::string> chaves;
  for (const auto& [k, v] : n7.items()) chaves.push_back(k);
  const std::vector<std::string> ordem = {
      "MesPrestacao", "AnoPrestacao", "CodigoServico", "CodigoIbgeMunicipioPrestacao", "Vencimento", "ForaDoMunicipio",
      "Valor", "ValorDeducao", "ValorDescontoCondicional", "ValorDescontoIncondicional", "ValorPis", "ValorCofins",
      "ValorIrrf", "ValorInss", "ValorCsll", "ValorOutrasRetencoes", "Aliquota", "Tributacao", "PercentualIbpt",
      "Observacoes", "PaisPrestacao", "CodigoArt", "MatriculaCei", "Correlacao", "Tomador", "TomadorPais", "Itens"};
  EXPECT_EQ(chaves, ordem);

  EXPECT_EQ(inst.ArquivosCom(kToken), 0);
  EXPECT_EQ(inst.ArquivosCom(kChave), 0);
}

// Provider and taker of one municipality: the service is told it is not outside it.
TEST(eISS, MesmoMunicipioNaoEForaDoMunicipio) {
  InstalacaoEISS inst;
  inst.Responder({{kCaminhoToken, "Token.txt"}, {kCaminhoNotas, "Enviar.json"}});
  inst.c.GerarToken();
  inst.NovaNota("7");
  inst.c.NotasFiscais().Items(0).NFSe.Tomador.Endereco.CodigoMunicipio = std::to_string(kCosmopolis);
  inst.c.Emitir("9", nfse::meLoteAssincrono, false);
  const auto pedidos = inst.municipio.Pedidos();
  ASSERT_EQ(pedidos.size(), 2u);
  const auto j = nlohmann::json::parse(fiscal::Base64Decode(pedidos[1].corpo));
  EXPECT_EQ(j["Notas"][0]["NotaFiscal"]["ForaDoMunicipio"], false);
}

// Each answer as read: only the service's JSON without "message" is a success; its message,
// a page, an answer cut short or an empty one are errors. A token answer that is the
// service's message, or a page, gives no token.
TEST(eISS, RespostasQueNaoSaoSucesso) {
  struct Caso {
    bool token;
    const char* arquivo;
    bool sucesso;
    const char* codigo;
    const char* texto;  // the start of the first error's text
  } casos[] = {
      {false, "Enviar.json", true, "", ""},
      {false, "EnviarErro.json", false, "X999", "Nota com CodigoServico invalido (Correlacao 8)"},
      {false, "Pagina.html", false, "X999", "Erro de Conexão: a resposta do serviço não é JSON"},
      {false, "EnviarCortada.json", false, "X999", "Erro de Conexão: a resposta do serviço não é JSON"},
      {true, "TokenErro.json", false, "X999", "AccessKey invalida para o documento informado"},
      {true, "Pagina.html", false, "X999", "Erro de Conexão: o serviço não devolveu o token."},
      {true, "Enviar.json", false, "X999", "Erro de Conexão: o serviço não devolveu o token."},
  };
  for (const auto& caso : casos) {
    InstalacaoEISS inst;
    inst.Responder({{kCaminhoToken, caso.token ? caso.arquivo : "Token.txt"},
                    {kCaminhoNotas, caso.token ? "Enviar.json" : caso.arquivo}});
    inst.c.GerarToken();
    const nfse::TNFSeWebserviceResponse* r = &inst.c.WebService().GerarToken;
    if (!caso.token) {
      inst.NovaNota("7");
      inst.c.Emitir("9", nfse::meLoteAssincrono, false);
      r = &inst.c.WebService().Emite;
    } else {
      EXPECT_EQ(inst.c.WebService().GerarToken.Token, "") << caso.arquivo;
    }
    EXPECT_EQ(r->Sucesso, caso.sucesso) << caso.arquivo;
    EXPECT_EQ(r->Erros.Count() ? r->Erros[0].Codigo : "", caso.codigo) << caso.arquivo;
    const std::string erro = r->Erros.Count() ? r->Erros[0].Descricao : "";
    EXPECT_EQ(erro.rfind(caso.texto, 0), 0u) << caso.arquivo << ": " << erro;
  }
}

// Refused before anything is sent: a send without a token, a token without the access
// key, and a municipality without the service's address.
TEST(eISS, RecusadoAntesDeEnviar) {
  {
    InstalacaoEISS inst;
    inst.Responder({{kCaminhoNotas, "Enviar.json"}});
    inst.NovaNota("7");
    inst.c.Emitir("9", nfse::meLoteAssincrono, false);
    const auto& e = inst.c.WebService().Emite;
    EXPECT_FALSE(e.Sucesso);
    ASSERT_EQ(e.Erros.Count(), 1u);
    EXPECT_NE(e.Erros[0].Descricao.find("GerarToken"), std::string::npos) << e.Erros[0].Descricao;
    EXPECT_TRUE(inst.municipio.Pedidos().empty());
  }
  {
    InstalacaoEISS inst;
    inst.Responder({{kCaminhoToken, "Token.txt"}});
    inst.c.Configuracoes().Geral().Emitente.WSChaveAcesso.clear();
    inst.c.GerarToken();
    const auto& t = inst.c.WebService().GerarToken;
    ASSERT_EQ(t.Erros.Count(), 1u);
    EXPECT_EQ(t.Erros[0].Codigo, "X124");
    EXPECT_TRUE(inst.municipio.Pedidos().empty());
  }
  {
    InstalacaoEISS inst(false);
    inst.c.GerarToken();
    const auto& t = inst.c.WebService().GerarToken;
    EXPECT_FALSE(t.Sucesso);
    ASSERT_EQ(t.Erros.Count(), 1u);
    EXPECT_NE(t.Erros[0].Descricao.find("HomGerarToken"), std::string::npos) << t.Erros[0].Descricao;
    EXPECT_TRUE(inst.municipio.Pedidos().empty());
  }
}

std::string Ler(const std::string& arquivo) {
  std::ifstream in(testing_support::CaminhoFonte("nfse/tests/respostas/eISS/" + arquivo), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An issued note: header, cancellation, provider padded to 14 digits, a legal-entity taker
// of the provider's municipality, the values and the items with their line breaks.
TEST(eISS, LeituraDaNfse) {
  InstalacaoEISS inst;
  auto& notas = inst.c.NotasFiscais();
  notas.LoadFromString(Ler("Nfse.json"));
  ASSERT_EQ(notas.Count(), 1u);
  const auto& n = notas.Items(0).NFSe;
  EXPECT_EQ(n.Numero, "3021");
  EXPECT_EQ(n.CodigoVerificacao, "K7Q2-99ZX");
  EXPECT_EQ(n.Link, "https://cosmopolis.eiss.example/nfse?n=3021&c=K7Q2");
  EXPECT_EQ(rtl::toIsoText(n.DataEmissao), "2024-03-05 10:20:30");
  EXPECT_EQ(n.SeriePrestacao, "A1");
  EXPECT_EQ(n.Situacao, -2);
  EXPECT_EQ(n.SituacaoNfse, nfse::snCancelado);
  EXPECT_EQ(n.MotivoCancelamento, "Emitida em duplicidade");
  EXPECT_EQ(n.OutrasInformacoes, "Pedido 55\r\nEntrega na loja");
  EXPECT_EQ(n.Prestador.RazaoSocial, "AUTO PECAS TESTE LTDA");
  EXPECT_EQ(n.Prestador.IdentificacaoPrestador.CpfCnpj, "01222333000181");
  EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "04252011000110");
  EXPECT_EQ(n.Tomador.IdentificacaoTomador.Tipo, nfse::tpPJdoMunicipio);
  EXPECT_EQ(n.Tomador.Contato.Email, "oficina@teste.example");
  EXPECT_EQ(n.IdentificacaoRps.Numero, "7");
  const auto& v = n.Servico.Valores;
  EXPECT_EQ(v.IssRetido, nfse::stNormal);
  EXPECT_EQ(v.RetencoesFederais, nfse::D("61.5"));
  EXPECT_EQ(v.ValorLiquidoNfse, nfse::D("918.5"));
  EXPECT_EQ(v.ValorTotalNotaFiscal, nfse::D("980"));
  ASSERT_EQ(n.Servico.ItemServico.Count(), 2u);
  EXPECT_EQ(n.Servico.ItemServico[0].Descricao, "Troca de oleo\r\ne filtro");
  EXPECT_EQ(n.Servico.ItemServico[1].ValorTotal, nfse::D("500"));
}

// An RPS: its activity codes, a person taker padded to 11 digits, and a municipality of
// four characters made seven ("3550" is "35" and 50 in five digits).
TEST(eISS, LeituraDoRps) {
  InstalacaoEISS inst;
  auto& notas = inst.c.NotasFiscais();
  notas.LoadFromString(Ler("Rps.json"));
  ASSERT_EQ(notas.Count(), 1u);
  const auto& n = notas.Items(0).NFSe;
  EXPECT_EQ(n.Servico.CodigoTributacaoMunicipio, "452000101");
  EXPECT_EQ(n.Servico.ItemListaServico, "14.01");
  EXPECT_EQ(n.Servico.Valores.IssRetido, nfse::stRetencao);
  EXPECT_EQ(n.Servico.Valores.ValorIss, nfse::D("12.5"));
  EXPECT_EQ(n.Prestador.IdentificacaoPrestador.InscricaoMunicipal, "12345");
  EXPECT_EQ(n.Tomador.IdentificacaoTomador.Tipo, nfse::tpPF);
  EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "12345678909");
  EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, "3500050");
  EXPECT_EQ(n.IdentificacaoRps.Numero, "9");
  EXPECT_EQ(rtl::toIsoText(n.DataEmissaoRps), "2024-03-07 00:00:00");
}

}  // namespace
}  // namespace nfse_teste
