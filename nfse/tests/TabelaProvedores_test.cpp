// The runner of the provider table (TabelaProvedores.h): each row's operation against the
// loopback municipality, its one request checked against the row, its answer as read.
#include "nfse/tests/TabelaProvedores.h"

#include <libxml/tree.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "fiscal/util/ValidadorSchema.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/tests/MunicipioTeste.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "platform/testing/caminhos.h"

namespace nfse_teste {

// Each table row becomes one parameterised test that writes a small installation, configures a
// component from the row, runs the named operation and compares what was sent and read. Executar
// turns an operation name into calls and returns a response that lives inside the component, so
// the component must outlive the checks. Lido turns a field name into text in the same way, which
// keeps the rows plain data; a name unknown to either one throws. The configuration has to be
// complete before Executar runs, and the captured requests are fetched after it. Further checks
// search the files left on disk for the row's secrets.
std::string NomeDaLinha(const testing::TestParamInfo<LinhaProvedor>& linha) { return linha.param.nome; }
// GoogleTest finds this overload by argument-dependent lookup and prints a failing row by its
// name; without it the report would show the bytes of the struct.
void PrintTo(const LinhaProvedor& linha, std::ostream* os) { *os << linha.nome; }

namespace {

using nfse::TNFSeWebserviceResponse;
using nfse::TRUDaNFSeX;

// The same code names the section of the municipality file, is set in the configuration and fills
// the addresses of the RPS, so the three agree.
constexpr int kMunicipio = 3501905;

// The installation whose municipality file gives the row's provider and version, every
// address the loopback municipality's "/nfse".
struct InstalacaoDaLinha : fiscal_teste::Instalacao {
  InstalacaoDaLinha(const LinhaProvedor& l, const std::string& url) {
    // Production and homologation get the same address, so a row with producao set still reaches
    // the loopback server. The row's ini lines are appended last and so fall into the
    // municipality's section. The stream is a temporary, closed at the end of this statement, so
    // the file is complete before the component is created.
    std::ofstream(programa / "RUDaNFSeXServicos.ini")
        << "[" << kMunicipio << "]\nNome=Amparo\nUF=SP\nProvedor=" << l.provedor << "\nVersao=" << l.versao
        << "\nParams=" << l.params << "\nProRecepcionar=" << url << "\nHomRecepcionar=" << url << "\n" << l.ini << "\n";
    // copy_file without options throws when the source is missing or the target already exists, so
    // a wrong name in dados stops the test here.
    for (const auto& d : l.dados)
      std::filesystem::copy_file(testing_support::CaminhoFonte("nfse/dados/" + d), programa / d);
  }
};

// Appends one RPS to the component's notes. PreencherRps supplies the common data first and the
// row then overrides it; most empty row fields keep the common value, but
// codigoTributacaoMunicipio is assigned even when empty. It reads the issuer's CNPJ from the
// configuration, so that must be set beforehand.
void NovoRps(TRUDaNFSeX& c, const std::string& numero, const LinhaProvedor& l) {
  auto& n = c.NotasFiscais().New().NFSe;
  PreencherRps(n, numero);
  n.Servico.CodigoTributacaoMunicipio = l.codigoTributacaoMunicipio;
  if (!l.discriminacao.empty()) n.Servico.Discriminacao = l.discriminacao;
  if (!l.natureza.empty()) {
    bool ok = false;
    n.NaturezaOperacao = nfse::StrToNaturezaOperacao(ok, l.natureza);
    // A mistyped natureza stops the test with its text instead of sending whatever value the
    // failed conversion returned.
    if (!ok) throw std::invalid_argument("natureza desconhecida na tabela: " + l.natureza);
  }
  n.Prestador.IdentificacaoPrestador.CpfCnpj = c.Configuracoes().Geral().Emitente.CNPJ;
  if (!l.inscricaoMunicipal.empty()) n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = l.inscricaoMunicipal;
  n.Servico.CodigoMunicipio = std::to_string(kMunicipio);
  n.Tomador.Endereco.CodigoMunicipio = std::to_string(kMunicipio);
  n.Tomador.Endereco.UF = "SP";
  // The row's own adjustment runs last, so it can replace anything set above.
  if (l.ajustarRps) l.ajustarRps(n);
}

// The files under `pasta` that hold `segredo` in a form it travels in.
int ArquivosComSegredo(const std::filesystem::path& pasta, const std::string& segredo) {
  // An empty secret would be found in every file, and the directory iterator throws on a missing
  // folder; both cases count as no file.
  if (segredo.empty() || !std::filesystem::exists(pasta)) return 0;
  std::vector<std::string> formas;
  // Eight forms are searched: the secret as given and in lower case, each of them plain, escaped
  // once, escaped twice and as JSON. dump() adds surrounding quotes, which the substr removes: a"b
  // is dumped as "a\"b" and searched as a\"b.
  for (const std::string& s : {segredo, rtl::LowerCase(segredo)}) {
    const std::string json = nlohmann::json(s).dump();
    for (const std::string& f : {s, nfse::EscaparTags(s), nfse::EscaparTags(nfse::EscaparTags(s)), json.substr(1, json.size() - 2)})
      formas.push_back(f);
  }
  int n = 0;
  for (const auto& f : std::filesystem::recursive_directory_iterator(pasta)) {
    if (!f.is_regular_file()) continue;
    std::ifstream in(f.path(), std::ios::binary);
    const std::string t((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& forma : formas)
      if (t.find(forma) != std::string::npos) {
        // Files are counted, not occurrences: the first form found ends the search of this file,
        // so forms that happen to be equal do no harm.
        ++n;
        break;
      }
  }
  return n;
}

// Runs the row's operation with the test company's data; the response it filled.
const TNFSeWebserviceResponse& Executar(TRUDaNFSeX& c, const LinhaProvedor& l) {
  const std::string& operacao = l.operacao;
  auto& ws = c.WebService();
  // The table is built on each call, but only the lambda that is looked up runs. Each lambda
  // spells out its reference return type: a deduced one would return a copy, and the reference
  // handed on by std::function would then dangle.
  const std::map<std::string, std::function<const TNFSeWebserviceResponse&()>> operacoes = {
      {"EnviarLote",
       [&]() -> const TNFSeWebserviceResponse& {
         NovoRps(c, "7", l);
         NovoRps(c, "8", l);
         c.Emitir(l.lote, nfse::meLoteAssincrono, false);
         return ws.Emite;
       }},
      {"GerarToken",
       [&]() -> const TNFSeWebserviceResponse& {
         c.GerarToken();
         return ws.GerarToken;
       }},
      {"EnviarLoteQuatro",
       [&]() -> const TNFSeWebserviceResponse& {
         // Four RPS, numbered 7 to 10, for rows that need more than the usual pair.
         for (const char* n : {"7", "8", "9", "10"}) NovoRps(c, n, l);
         c.Emitir(l.lote, nfse::meLoteAssincrono, false);
         return ws.Emite;
       }},
      {"EnviarLoteAPrazo",
       [&]() -> const TNFSeWebserviceResponse& {
         NovoRps(c, "7", l);
         // The collection held nothing before the NovoRps above, so item 0 is that RPS.
         auto& cp = c.NotasFiscais().Items(0).NFSe.CondicaoPagamento;
         cp.Condicao = nfse::cpAPrazo;
         cp.QtdParcela = 3;
         for (int i = 1; i <= 3; ++i) {
           auto& p = cp.Parcelas.New();
           p.Parcela = std::to_string(i);
           // Due dates fall on day 5 of the months after March: i = 1 gives 2024-04-05 and i = 3
           // gives 2024-06-05. The three instalments of 333.33 add up to 999.99.
           p.DataVencimento = {{2024, 3 + i, 5}, {}};
           p.Valor = nfse::D("333.33");
         }
         c.Emitir(l.lote, nfse::meLoteAssincrono, false);
         return ws.Emite;
       }},
      {"EnviarLoteTeste",
       [&]() -> const TNFSeWebserviceResponse& {
         NovoRps(c, "7", l);
         NovoRps(c, "8", l);
         c.Emitir(l.lote, nfse::meTeste, false);
         return ws.Emite;
       }},
      {"EnviarLoteSincrono",
       [&]() -> const TNFSeWebserviceResponse& {
         NovoRps(c, "7", l);
         NovoRps(c, "8", l);
         c.Emitir(l.lote, nfse::meLoteSincrono, false);
         return ws.Emite;
       }},
      {"GerarNfse",
       [&]() -> const TNFSeWebserviceResponse& {
         NovoRps(c, "7", l);
         c.Emitir(l.lote, nfse::meUnitario, false);
         return ws.Emite;
       }},
      {"GerarNfseQuatroRps",
       [&]() -> const TNFSeWebserviceResponse& {
         for (const char* n : {"7", "8", "9", "10"}) NovoRps(c, n, l);
         c.Emitir(l.lote, nfse::meUnitario, false);
         return ws.Emite;
       }},
      {"ConsultarSituacao",
       [&]() -> const TNFSeWebserviceResponse& {
         c.ConsultarSituacao(l.protocolo, "9");
         return ws.ConsultaSituacao;
       }},
      {"ConsultarLote",
       [&]() -> const TNFSeWebserviceResponse& {
         c.ConsultarLoteRps(l.protocolo, "9");
         return ws.ConsultaLoteRps;
       }},
      {"ConsultarNFSePorRps",
       [&]() -> const TNFSeWebserviceResponse& {
         c.ConsultarNFSePorRps("7", "A1", "1", l.codigoVerificacao);
         return ws.ConsultaNFSeporRps;
       }},
      {"ConsultarNFSePorNumero",
       [&]() -> const TNFSeWebserviceResponse& {
         c.ConsultarNFSePorNumero("201");
         return ws.ConsultaNFSe;
       }},
      {"ConsultarNFSePorNumeroDoLote",
       [&]() -> const TNFSeWebserviceResponse& {
         nfse::TInfConsultaNFSe i;
         i.tpConsulta = nfse::tcPorNumero;
         i.NumeroIniNFSe = "201";
         i.NumeroLote = "9";
         i.Pagina = 1;
         c.ConsultarNFSeGenerico(i);
         return ws.ConsultaNFSe;
       }},
      {"ConsultarNFSeDoMes",
       [&]() -> const TNFSeWebserviceResponse& {
         nfse::TInfConsultaNFSe i;
         i.tpConsulta = nfse::tcPorNumero;
         i.NumeroIniNFSe = i.NumeroFinNFSe = "201";
         i.DataInicial = {{2024, 3, 15}, {}};
         // The row's adjustment comes after the defaults and just before the call, so it can
         // change or clear any of them.
         if (l.ajustarConsulta) l.ajustarConsulta(i);
         c.ConsultarNFSeGenerico(i);
         return ws.ConsultaNFSe;
       }},
      {"ConsultarNFSePorChave",
       [&]() -> const TNFSeWebserviceResponse& {
         nfse::TInfConsultaNFSe i;
         i.tpConsulta = nfse::tcPorChave;
         i.ChaveNFSe = l.chaveNFSe;
         c.ConsultarNFSeGenerico(i);
         return ws.ConsultaNFSe;
       }},
      {"ConsultarNFSePorFaixa",
       [&]() -> const TNFSeWebserviceResponse& {
         c.ConsultarNFSePorFaixa("101", "101");
         return ws.ConsultaNFSe;
       }},
      {"ConsultarNFSePorPeriodo",
       [&]() -> const TNFSeWebserviceResponse& {
         nfse::TInfConsultaNFSe i;
         i.tpConsulta = nfse::tcPorPeriodo;
         i.DataInicial = {{2024, 3, 1}, {}};
         i.DataFinal = {{2024, 3, 31}, {}};
         if (l.ajustarConsulta) l.ajustarConsulta(i);
         c.ConsultarNFSeGenerico(i);
         return ws.ConsultaNFSe;
       }},
      {"ConsultarServicoPrestado",
       [&]() -> const TNFSeWebserviceResponse& {
         c.ConsultarNFSeServicoPrestadoPorPeriodo({{2024, 3, 1}, {}}, {{2024, 3, 31}, {}});
         return ws.ConsultaNFSe;
       }},
      {"ConsultarServicoTomado",
       [&]() -> const TNFSeWebserviceResponse& {
         c.ConsultarNFSeServicoTomadoPorPeriodo({{2024, 3, 1}, {}}, {{2024, 3, 31}, {}});
         return ws.ConsultaNFSe;
       }},
      {"ConsultarLink",
       [&]() -> const TNFSeWebserviceResponse& {
         nfse::TInfConsultaLinkNFSe inf;
         inf.NumeroNFSe = "201";
         inf.NumeroRps = 7;
         inf.SerieRps = "A1";
         inf.TipoRps = "1";
         inf.SerieNFSe = l.serieNFSe;
         inf.Pagina = 1;
         if (l.ajustarLink) l.ajustarLink(inf);
         c.ConsultarLinkNFSe(inf);
         return ws.ConsultaLinkNFSe;
       }},
      {"ConsultarLinkCompetencia",
       [&]() -> const TNFSeWebserviceResponse& {
         nfse::TInfConsultaLinkNFSe inf;
         // The year comes from the machine's date, not from the clock a row may fix with agora, so
         // the value sent changes every year and a row cannot expect a fixed year here.
         inf.Competencia = {{rtl::Date::today().year, 3, 15}, {}};
         inf.Pagina = 1;
         if (l.ajustarLink) l.ajustarLink(inf);
         c.ConsultarLinkNFSe(inf);
         return ws.ConsultaLinkNFSe;
       }},
      {"Cancelar",
       [&]() -> const TNFSeWebserviceResponse& {
         nfse::TInfCancelamento inf;
         inf.NumeroNFSe = "101";
         inf.SerieNFSe = l.serieNFSe;
         inf.CodCancelamento = l.codigoCancelamento;
         inf.MotCancelamento = l.motivoCancelamento;
         inf.CodVerificacao = l.codigoVerificacao;
         inf.ChaveNFSe = l.chaveNFSe;
         if (l.ajustarCancelamento) l.ajustarCancelamento(inf);
         c.CancelarNFSe(inf);
         return ws.CancelaNFSe;
       }},
      {"CancelarRpsDoLote",
       [&]() -> const TNFSeWebserviceResponse& {
         // Identifies the note by its RPS and lot as well as its number. The row's verification
         // code, note key and ajustarCancelamento are not applied in this operation, unlike in
         // Cancelar.
         nfse::TInfCancelamento inf;
         inf.NumeroNFSe = "101";
         inf.NumeroRps = 7;
         inf.NumeroLote = "9";
         inf.CodCancelamento = l.codigoCancelamento;
         inf.MotCancelamento = l.motivoCancelamento;
         c.CancelarNFSe(inf);
         return ws.CancelaNFSe;
       }},
      {"Substituir", [&]() -> const TNFSeWebserviceResponse& {
         // The replacement RPS has to be in the collection before the call; 101 is the note being
         // replaced. The reason is a fixed text here, so motivoCancelamento of the row has no
         // effect.
         NovoRps(c, "7", l);
         c.SubstituirNFSe("101", "", l.codigoCancelamento, "Valor errado", "", "", l.chaveNFSe);
         return ws.SubstituiNFSe;
       }}};
  const auto o = operacoes.find(operacao);
  // A misspelt operation fails its row by exception rather than passing without having run
  // anything.
  if (o == operacoes.end()) throw std::invalid_argument("operacao desconhecida na tabela: " + operacao);
  return o->second();
}

// Joins the event codes with commas in their order, for example X001,X204, and gives an empty text
// for no events; the test reads that empty text as no errors.
std::string Juntar(const nfse::TNFSeEventoCollection& eventos) {
  std::string r;
  for (std::size_t i = 0; i < eventos.Count(); ++i) r += (r.empty() ? "" : ",") + eventos[i].Codigo;
  return r;
}

// Gives the value behind a name used in the row's lido map, as text, so that all expectations
// compare as strings. When there is no note or error to read, most names give a marker such as
// (nenhuma), so a row fails with a readable difference instead of indexing an empty collection.
std::string Lido(TRUDaNFSeX& c, const TNFSeWebserviceResponse& r, const LinhaProvedor& l, const std::string& nome) {
  auto& notas = c.NotasFiscais();
  if (nome == "Protocolo") return r.Protocolo;
  if (nome == "NumeroLote") return r.NumeroLote;
  if (nome == "Situacao") return r.Situacao;
  if (nome == "NumeroNota") return r.NumeroNota;
  if (nome == "CodigoVerificacao") return r.CodigoVerificacao;
  if (nome == "Sucesso") return r.Sucesso ? "S" : "N";
  if (nome == "Erros") return Juntar(r.Erros);
  if (nome == "Erro1") return r.Erros.Count() ? r.Erros[0].Descricao : "(nenhum)";
  if (nome == "Notas") return std::to_string(notas.Count());
  if (nome == "Nota1") return notas.Count() ? notas.Items(0).NFSe.Numero : "(nenhuma)";
  if (nome == "Nota1.Rps") return notas.Count() ? notas.Items(0).NFSe.IdentificacaoRps.Numero : "(nenhuma)";
  if (nome == "Nota1.Prestador")
    return notas.Count() ? notas.Items(0).NFSe.Prestador.IdentificacaoPrestador.CpfCnpj : "(nenhuma)";
  if (nome == "Nota1.Itens") return notas.Count() ? std::to_string(notas.Items(0).NFSe.Servico.ItemServico.Count()) : "(nenhuma)";
  // Item 2 is index 1, hence the check for at least two items. The text is the deduction type as
  // the provider itself writes it, a colon, and the CpfCnpj.
  if (nome == "Nota1.Item2.Deducao") {
    if (!notas.Count() || notas.Items(0).NFSe.Servico.ItemServico.Count() < 2) return "(nenhum)";
    const auto& d = notas.Items(0).NFSe.Servico.ItemServico[1].DadosDeducao;
    return c.Provider()->TipoDeducaoToStr(d.TipoDeducao) + ":" + d.CpfCnpj;
  }
  if (nome == "Nota1.ValorServicos")
    return notas.Count() ? nfse::DecimalCurto(notas.Items(0).NFSe.Servico.Valores.ValorServicos) : "(nenhuma)";
  if (nome == "Nota1.Competencia") return notas.Count() ? rtl::toIsoText(notas.Items(0).NFSe.Competencia) : "(nenhuma)";
  // All the codes, then a colon and the description of the first alert only: codes A1 and A2 give
  // A1,A2:text. Without alerts the result is empty, with no colon.
  if (nome == "Alertas") return Juntar(r.Alertas) + (r.Alertas.Count() ? ":" + r.Alertas[0].Descricao : "");
  if (nome == "Nota1.DataEmissao") return notas.Count() ? rtl::toIsoText(notas.Items(0).NFSe.DataEmissao) : "(nenhuma)";
  if (nome == "Link") return r.Link;
  if (nome == "Nota1.Link") return notas.Count() ? notas.Items(0).NFSe.Link : "(nenhuma)";
  if (nome == "Nota1.MunicipioTomador" || nome == "Nota1.MunicipioPrestador") {
    if (!notas.Count()) return "(nenhuma)";
    const auto& n = notas.Items(0).NFSe;
    const auto& e = nome == "Nota1.MunicipioTomador" ? n.Tomador.Endereco : n.Prestador.Endereco;
    return e.xMunicipio + "/" + e.UF;
  }
  if (nome == "DescSituacao") return r.DescSituacao;
  if (nome == "Nota1.IssRetido") {
    if (!notas.Count()) return "(nenhuma)";
    switch (notas.Items(0).NFSe.Servico.Valores.IssRetido) {
      case nfse::stRetencao: return "retido";
      case nfse::stNormal: return "normal";
      case nfse::stSubstituicao: return "substituicao";
      case nfse::stNenhum: return "nenhum";
      default: return "outro";
    }
  }
  if (nome == "Links") {
    std::string t;
    for (std::size_t i = 0; i < r.Resumos.Count(); ++i)
      t += (i ? "," : "") + r.Resumos[i].NumeroNota + ":" + r.Resumos[i].Link;
    return t;
  }
  if (nome == "Discriminacao1") return notas.Count() ? notas.Items(0).NFSe.Servico.Discriminacao : "(nenhuma)";
  if (nome == "DataCancelamento") return rtl::toIsoText(r.DataCanc);
  if (nome == "Data") return rtl::toIsoText(r.Data);
  // One number:situation pair per summary. An empty situation keeps its colon, so an issued RPS 7
  // beside an RPS 8 in process reads 7:,8:EmProcessamento.
  if (nome == "Resumos") {
    std::string t;
    for (std::size_t i = 0; i < r.Resumos.Count(); ++i)
      t += (i ? "," : "") + r.Resumos[i].NumeroRps + ":" + r.Resumos[i].Situacao;
    return t;
  }
  if (nome == "Token") return c.WebService().GerarToken.Token;
  // Counts saved files that hold the token, so a row expects 0 when it must not reach the disk. An
  // empty token also gives 0, so a row can check Token beside it.
  if (nome == "TokenSalvo")
    return std::to_string(ArquivosComSegredo(c.Configuracoes().Arquivos().PathSalvar(), c.WebService().GerarToken.Token));
  // The counts for the password and the access key are added, so one file holding both counts
  // twice.
  if (nome == "SegredosSalvos")
    return std::to_string(ArquivosComSegredo(c.Configuracoes().Arquivos().PathSalvar(), l.senha) +
                          ArquivosComSegredo(c.Configuracoes().Arquivos().PathSalvar(), l.chaveAcesso));
  // rfind from position 0 is a prefix test. What follows the six characters of the prefix is the
  // text to look for: Salvo:abc counts the saved files that hold abc.
  if (nome.rfind("Salvo:", 0) == 0) return std::to_string(ArquivosComSegredo(c.Configuracoes().Arquivos().PathSalvar(), nome.substr(6)));
  // These two numbers exist only in the substitution's response. For any other response the cast
  // gives null and the names reach the throw below, as unknown names do.
  if (const auto* s = dynamic_cast<const nfse::TNFSeSubstituiNFSeResponse*>(&r)) {
    if (nome == "NotaSubstituida") return s->NumNotaSubstituida;
    if (nome == "NotaSubstituidora") return s->NumNotaSubstituidora;
  }
  throw std::invalid_argument("campo lido desconhecido na tabela: " + nome);
}

// Returns a reference so that the caller can assign through it. The local map holds pointers into
// the component's configuration, so the reference stays valid after the map is gone.
std::string& Credencial(TRUDaNFSeX& c, const std::string& nome) {
  auto& e = c.Configuracoes().Geral().Emitente;
  const std::map<std::string, std::string*> campos = {{"ChaveAcesso", &e.WSChaveAcesso}, {"ChaveAutoriz", &e.WSChaveAutoriz},
                                                     {"Usuario", &e.WSUser},           {"Senha", &e.WSSenha},
                                                     {"FraseSecreta", &e.WSFraseSecr}};
  const auto i = campos.find(nome);
  if (i == campos.end()) throw std::invalid_argument("credencial desconhecida na tabela: " + nome);
  return *i->second;
}

// The first file below `pasta` that holds the secret as written, escaped once or twice;
// empty when none does.
std::string ArquivoComSegredo(const std::filesystem::path& pasta, const std::string& segredo) {
  // A credential listed in a row needs a value, because an empty text would be found in the first
  // file read. Lower-case and JSON forms are not searched here, unlike in ArquivosComSegredo.
  const std::string uma = nfse::EscaparTags(segredo), duas = nfse::EscaparTags(uma);
  for (const auto& f : std::filesystem::recursive_directory_iterator(pasta)) {
    if (!f.is_regular_file()) continue;
    std::ifstream in(f.path(), std::ios::binary);
    const std::string t((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string* forma : {&segredo, &uma, &duas})
      if (t.find(*forma) != std::string::npos) return f.path().string();
  }
  return "";
}

// Cuts a content type at its first semicolon and drops trailing spaces, so "text/xml;
// charset=utf-8" compares as text/xml. Without a semicolon find gives npos and the whole text is
// kept.
std::string SemParametros(const std::string& tipo) {
  std::string t = tipo.substr(0, tipo.find(';'));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

}  // namespace

TEST_P(TabelaProvedores, PedidoERespostaComoAMunicipalidade) {
  const LinhaProvedor& l = GetParam();
  // The server is created first because the installation needs its address, and the installation
  // before the component that uses its folder. Destruction runs in reverse, so the component goes
  // while both still exist.
  MunicipioLoopback municipio(testing_support::CaminhoFonte("nfse/tests/respostas"), l.certificadoCliente);
  municipio.Responder(l.resposta, l.status);
  if (!l.respostasPor.empty()) municipio.ResponderPor(l.respostasPor);
  InstalacaoDaLinha inst(l, municipio.Url("/nfse"));
  TRUDaNFSeX c;
  Preparar(c, inst.dir.path());
  // Replaces the component's wait with one that returns at once, so pauses cost the test no time.
  c.Aguardar = [](unsigned) {};
  // The instant is captured by value, giving a clock that stands still; a row without one keeps
  // the component's own clock.
  if (!l.agora.isNull()) c.Relogio = [agora = l.agora] { return agora; };
  // The component is given the folder of the schema file: abrasf/v1.00/nfse.xsd gives the folder
  // abrasf/v1.00. A row's pastaSchemas, set further down, replaces it.
  if (!l.schema.empty())
    c.Configuracoes().Arquivos().setPathSchemas(
        std::filesystem::path(testing_support::CaminhoFonte("nfse/schemas/") + l.schema).parent_path().string());
  c.Configuracoes().Geral().setCodigoMunicipio(kMunicipio);
  if (!l.emitente.empty()) c.Configuracoes().Geral().Emitente.CNPJ = l.emitente;
  if (!l.inscricaoMunicipal.empty()) c.Configuracoes().Geral().Emitente.InscMun = l.inscricaoMunicipal;
  c.Configuracoes().Geral().CNPJPrefeitura = l.cnpjPrefeitura;
  if (!l.autorizacao.empty()) c.Configuracoes().Geral().Emitente.WSChaveAutoriz = l.autorizacao;
  // User, password and access key are assigned even when the row leaves them empty, which clears
  // anything Preparar put there. The row's credenciais come afterwards and so take precedence.
  c.Configuracoes().Geral().Emitente.WSUser = l.usuario;
  c.Configuracoes().Geral().Emitente.WSSenha = l.senha;
  c.Configuracoes().Geral().Emitente.WSChaveAcesso = l.chaveAcesso;
  for (const auto& [nome, valor] : l.credenciais) Credencial(c, nome) = valor;
  if (l.producao) c.Configuracoes().WebServices().Ambiente = fiscal::taProducao;
  // This is the last write to WSChaveAutoriz and overrides autorizacao and credenciais. The two
  // row fields differ in what is checked: autorizacao must appear in the request's authorization
  // header, while chaveAutorizacao must not appear in the saved files.
  if (!l.chaveAutorizacao.empty()) c.Configuracoes().Geral().Emitente.WSChaveAutoriz = l.chaveAutorizacao;
  const std::vector<std::string> chaves = {l.chaveAcesso, l.chaveAutorizacao};
  const bool comChaves = !l.chaveAcesso.empty() || !l.chaveAutorizacao.empty();
  if (!l.pastaSchemas.empty())
    c.Configuracoes().Arquivos().setPathSchemas(testing_support::CaminhoFonte("nfse/schemas/") + l.pastaSchemas);
  // The program saves every request and answer as sent, envelope included.
  c.Configuracoes().WebServices().Salvar = true;
  // Follow-up queries are switched off here and on the next line, because a row without a
  // sequencia expects exactly one request from its operation.
  c.Configuracoes().Geral().ConsultaLoteAposEnvio = false;
  c.Configuracoes().Geral().ConsultaAposCancelar = false;
  ASSERT_NE(c.Provider(), nullptr) << l.provedor << " " << l.versao << " has no class";
  // This hook needs an existing provider, hence its place after the assertion; it is the last
  // chance to change the setup before anything is sent.
  if (l.depoisDoProvedor) l.depoisDoProvedor(c);

  if (l.tokenAntes) c.GerarToken();
  const TNFSeWebserviceResponse& r = Executar(c, l);

  const auto pedidos = municipio.Pedidos();
  // Done before the branch for refused rows, so they too are searched for credentials, across the
  // whole installation folder.
  for (const auto& [nome, valor] : l.credenciais) EXPECT_EQ(ArquivoComSegredo(inst.dir.path(), valor), "") << nome;
  // With no request to compare, only the values read are checked. ABaseSemNameSpace is such a row:
  // with its ini lines cleared it expects no request, the error X999 and Sucesso N.
  if (l.recusado) {
    // Refused before anything is sent (but the token asked for before).
    EXPECT_EQ(pedidos.size(), l.tokenAntes ? 1u : 0u);
    for (const auto& [nome, valor] : l.lido) EXPECT_EQ(Lido(c, r, l, nome), valor) << nome;
    return;
  }
  std::size_t conferido = 0;
  if (l.sequencia.empty()) {
    ASSERT_EQ(pedidos.size(), l.tokenAntes ? 2u : 1u)
        << "erros: " << Juntar(r.Erros) << (r.Erros.Count() ? " " + r.Erros[0].Descricao : "");
    // The operation's request is the last one: index 0 normally, index 1 when a token was
    // requested first.
    conferido = pedidos.size() - 1;
  } else {
    std::vector<std::string> corpos;
    for (const auto& p : pedidos) corpos.push_back(ElementoDoCorpo(p));
    ASSERT_EQ(corpos, l.sequencia) << "erros: " << Juntar(r.Erros);
    // With a sequence, all body elements must match in number and order, and the request examined
    // is the first whose element is corpo. If none is, find gives the end, the index equals the
    // size, and the next assertion stops before the access.
    conferido = std::find(corpos.begin(), corpos.end(), l.corpo) - corpos.begin();
    ASSERT_LT(conferido, pedidos.size()) << l.corpo;
  }
  const PedidoHttp& p = pedidos[conferido];
  EXPECT_EQ(p.recusa, "");
  EXPECT_EQ(p.caminho, l.caminho);
  // Compares what follows the question mark, so /nfse?a=1 gives a=1. An empty consulta leaves the
  // query unchecked rather than requiring it to be absent.
  if (!l.consulta.empty())
    EXPECT_EQ(p.alvo.find('?') == std::string::npos ? "" : p.alvo.substr(p.alvo.find('?') + 1), l.consulta);
  EXPECT_EQ(p.metodo, l.metodo);
  if (!l.alvo.empty()) EXPECT_EQ(p.alvo, l.alvo);
  EXPECT_EQ(p.acao, l.acao);
  if (!l.autorizacao.empty()) EXPECT_EQ(p.autorizacao, l.autorizacao);
  // A single dash requires the authorization to be empty, which an empty row field cannot express
  // because it means unchecked.
  if (!l.cabecalhoAutorizacao.empty()) EXPECT_EQ(p.autorizacao, l.cabecalhoAutorizacao == "-" ? "" : l.cabecalhoAutorizacao);
  EXPECT_EQ(SemParametros(p.tipoConteudo), l.tipoConteudo) << p.tipoConteudo;
  // Comparing names instead of enum values makes a failure readable.
  EXPECT_STREQ(NomeEnvelope(p.envelope), NomeEnvelope(l.envelope));
  if (l.envelope == Envelope::Soap11 || l.envelope == Envelope::Soap12) {
    EXPECT_EQ(ElementoDoCorpo(p), l.corpo);
  }

  // These pieces are looked for in the raw body, envelope included, while trechos and ausentes
  // below apply to the message taken out of it.
  for (const auto& t : l.trechosEnvelope) EXPECT_NE(p.corpo.find(t), std::string::npos) << t << "\n" << p.corpo;
  if (l.conferirPedido) l.conferirPedido(p.corpo);

  std::string mensagem;
  // Fatal on purpose: without an extracted message every check below would only repeat the same
  // failure.
  ASSERT_NO_THROW(mensagem = MensagemDoPedido(p, l.campo)) << p.corpo;
  for (const auto& t : l.trechos) EXPECT_NE(mensagem.find(t), std::string::npos) << t << "\n" << mensagem;
  for (const auto& t : l.ausentes) EXPECT_EQ(mensagem.find(t), std::string::npos) << t << "\n" << mensagem;
  // A row without a root is a service that takes a bare value (a number), not a message.
  if (l.raiz.empty()) {
    EXPECT_EQ(mensagem.find('<'), std::string::npos) << mensagem;
  } else {
    std::string raiz;
    // The parsed document is a temporary that ends with this statement, so the name is copied into
    // a string. The comparison ignores the prefix: nfse:RecepcionarLoteRpsEnvio matches the row's
    // RecepcionarLoteRpsEnvio.
    ASSERT_NO_THROW(raiz = std::string(fiscal::NomeLocal(fiscal::TDocumentoXml(mensagem).Raiz()))) << mensagem;
    EXPECT_EQ(raiz, l.raiz);
    // Validates the message as it was sent. A row that sets only pastaSchemas, as those of Citta
    // do, gives the component its schemas but skips this step.
    if (!l.schema.empty()) {
      const fiscal::TSchemaXML schema(testing_support::CaminhoFonte("nfse/schemas/") + l.schema);
      std::string erros;
      EXPECT_TRUE(schema.Validar(mensagem, erros)) << erros << "\n" << mensagem;
    }
    std::string erroAssinatura;
    if (l.assinadoCadaUm.empty()) {
      // The list is compared exactly, order and repeats included: a lot of two RPS expects InfRps,
      // InfRps, LoteRps. A row that leaves assinados empty requires that no signed element is
      // found.
      EXPECT_EQ(ElementosAssinados(mensagem, Certs().clienteCert, erroAssinatura), l.assinados) << mensagem;
    } else {
      std::vector<std::string> assinados;
      const fiscal::TDocumentoXml doc(mensagem);
      // Used when each element of a given name is to be checked as a document of its own. The walk
      // goes in document order, starts at the root's children and does not look inside a match for
      // further matches. It is a std::function so that it can call itself, and doc must stay alive
      // while its nodes are visited.
      std::function<void(const xmlNode*)> andar = [&](const xmlNode* no) {
        for (const xmlNode* f = no->children; f; f = f->next) {
          if (f->type != XML_ELEMENT_NODE) continue;
          if (fiscal::NomeLocal(f) != l.assinadoCadaUm) {
            andar(f);
            continue;
          }
          for (const auto& a : ElementosAssinados(fiscal::XmlDe(f), Certs().clienteCert, erroAssinatura))
            assinados.push_back(a);
        }
      };
      andar(doc.Raiz());
      EXPECT_EQ(assinados, l.assinados) << mensagem;
    }
    EXPECT_EQ(erroAssinatura, "") << mensagem;
  }

  // A row that says nothing about Erros requires that there are none; one that expects errors
  // names their codes in lido.
  if (!l.lido.count("Erros")) {
    EXPECT_EQ(Juntar(r.Erros), "") << (r.Erros.Count() ? r.Erros[0].Descricao : "");
  }
  for (const auto& [nome, valor] : l.lido) EXPECT_EQ(Lido(c, r, l, nome), valor) << nome;
  // The search below concerns the access and authorization keys only; a row with neither ends
  // here.
  if (!comChaves) return;
  int salvos = 0;
  for (const auto& f : std::filesystem::recursive_directory_iterator(inst.dir.path())) {
    // Looks only at files with a docs folder in their path, leaving out the rest of the
    // installation.
    if (!f.is_regular_file() || f.path().string().find("/docs/") == std::string::npos) continue;
    ++salvos;
    std::ifstream in(f.path(), std::ios::binary);
    const std::string texto((std::istreambuf_iterator<char>(in)), {});
    for (const auto& k : chaves) {
      // An empty key is skipped because it would be found in any text. The key is searched as
      // written, without its escaped forms.
      if (!k.empty()) EXPECT_EQ(texto.find(k), std::string::npos) << f.path();
    }
  }
  // At least one file must have been examined; otherwise the search would pass merely because
  // nothing had been saved.
  EXPECT_GT(salvos, 0);
}

}  // namespace nfse_teste
