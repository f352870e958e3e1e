/*
 * Adapts the component's note queries to what each provider expects, interprets the answers and
 * fills in the first note before printing. Both queries follow one path: clear the answer, take
 * empty arguments from the first note, change them for the provider, run the request and return
 * false when the answer carries errors. An exception is shown and also gives false, so a caller
 * tells the two cases apart by the error list, which was cleared beforehand. The component must
 * already be configured, because the provider in its settings decides the adaptations.
 */
#include "sales/fiscal/NFSeConsultas.h"

#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "nfse/RUDaNFSeX.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

namespace vendas::fiscal {

namespace {

// The search resumes after the inserted text, so a replacement that contains `de` is not replaced
// again. `de` must not be empty, since an empty string is found at every position.
std::string substitui(std::string t, const std::string& de, const std::string& para) {
  for (std::size_t p = 0; (p = t.find(de, p)) != std::string::npos; p += para.size()) t.replace(p, de.size(), para);
  return t;
}

// Text that does not parse as a date gives the zero date instead of an exception, so an empty
// filter passes through as no date.
rtl::DateTime dataOuNula(const std::string& t) {
  const auto d = rtl::TryStrToDate(t);
  return d ? rtl::DateTime{*d, {}} : rtl::DateTime{};
}

// The answer of a query that ran: false when it carries errors.
bool semErros(const nfse::TNFSeWebserviceResponse& r) { return r.Sucesso && r.Erros.Count() == 0; }

}  // namespace

bool ErroDeConexaoNFSe(const nfse::TNFSeWebserviceResponse& r) {
  for (const auto& m : r.Erros)
    if (m.Codigo == "X999") return true;
  // The search covers code, description and correction together, because TextoMensagens joins all
  // three. It is case-sensitive, hence the two spellings of the connection phrase.
  const std::string erros = TextoMensagens(r.Erros, "");
  return erros.find("Erro de conexão") != std::string::npos || erros.find("Erro de Conexão") != std::string::npos ||
         erros.find("TimeOut de Requisição") != std::string::npos;
}

bool RpsJaUtilizadoNFSe(const nfse::TNFSeWebserviceResponse& r) {
  for (const auto& m : r.Erros) {
    if (m.Codigo == "E10") return true;
    // Both parts must occur in the same message: "RPS já informado" matches, while "já informado"
    // without "rps" does not. The phrases are in lower case to fit the lowered text, with and
    // without the accent.
    const std::string t = rtl::LowerCase(m.Descricao);
    if (t.find("rps") != std::string::npos &&
        (t.find("já informado") != std::string::npos || t.find("ja informado") != std::string::npos ||
         t.find("já utilizado") != std::string::npos || t.find("ja utilizado") != std::string::npos))
      return true;
  }
  return false;
}

std::string RelatorioNFSe(const std::string& acao, const nfse::TNFSeWebserviceResponse& r) {
  // The full stop after the action is added here, so `acao` comes without one, unlike the argument
  // of MensagemNFSe.
  return "Ação: Tentativa de " + acao + ".\r\rErros:\r" + TextoMensagens(r.Erros, "Nenhum erro retornado.") +
         "\rAlertas:\r" + TextoMensagens(r.Alertas, "Nenhum alerta retornado.") + "\r" + ui::kFiscalSolution;
}

void CompletaPrestadorTomadorNFSeX(db::Connection& c, nfse::TRUDaNFSeX& componente) {
  // Items(0) below needs at least one note.
  if (componente.NotasFiscais().Count() == 0) return;
  auto& nota = componente.NotasFiscais().Items(0).NFSe;
  auto e = c.query(
      "SELECT EmpresaRazaoSocial, CNPJ, IE, IM, Rua, Numero, Complemento, Bairro, Cidade, Estado, Cep, Email, Telefone, "
      "Celular FROM tempresa ORDER BY Controle LIMIT 1");
  if (!e.empty()) {
    const auto& r = e[0];
    auto& p = nota.Prestador;
    p.RazaoSocial = r["EmpresaRazaoSocial"].asString();
    p.IdentificacaoPrestador.CpfCnpj = r["CNPJ"].asString();
    p.IdentificacaoPrestador.InscricaoEstadual = r["IE"].asString();
    p.IdentificacaoPrestador.InscricaoMunicipal = r["IM"].asString();
    p.Endereco.Endereco = r["Rua"].asString();
    p.Endereco.Numero = r["Numero"].asString();
    p.Endereco.Complemento = r["Complemento"].asString();
    p.Endereco.Bairro = r["Bairro"].asString();
    p.Endereco.xMunicipio = r["Cidade"].asString();
    p.Endereco.UF = r["Estado"].asString();
    p.Endereco.CEP = r["Cep"].asString();
    p.Contato.Email = r["Email"].asString();
    // When neither number is valid, the phone already in the note stays as it was.
    if (lib::ValidaTelefone(r["Telefone"].asString()))
      p.Contato.Telefone = lib::MascaraTelefone(r["Telefone"].asString());
    else if (lib::ValidaCelular(r["Celular"].asString()))
      p.Contato.Telefone = lib::MascaraCelular(r["Celular"].asString());
  }
  // The customer is matched by the CPF/CNPJ exactly as the note holds it, and the lowest Controle
  // wins among duplicates. Without a match the state registration is emptied, not kept.
  auto cli = c.query("SELECT RgInscEst FROM tcli WHERE CpfCnpj = :pC ORDER BY Controle LIMIT 1",
                     {{"pC", nota.Tomador.IdentificacaoTomador.CpfCnpj}});
  nota.Tomador.IdentificacaoTomador.InscricaoEstadual = cli.empty() ? std::string() : cli[0]["RgInscEst"].asString();

  // An existing description is left alone. The lot number is the only link back to the sale, so a
  // note without one cannot be completed further.
  if (!nota.OutrasInformacoes.empty() || nota.NumeroLote.empty()) return;
  // The note's lot number is compared with the archive's Protocolo column, and the latest row wins
  // when several share it.
  auto a = c.query("SELECT DocOrigem, NumOrigem FROM tarquivofiscal WHERE Protocolo = :pP ORDER BY Controle DESC LIMIT 1",
                   {{"pP", nota.NumeroLote}});
  if (a.empty()) return;
  auto v = c.query("SELECT Placa, Veiculo, Numero, Obs FROM tvenda WHERE Documento = :pD AND Numero = :pN",
                   {{"pD", a[0]["DocOrigem"].asString()}, {"pN", a[0]["NumOrigem"].asString()}});
  if (v.empty()) return;
  // The text grows by optional parts, each needing both data in the sale and its setting at "SIM".
  // With plate ABC1234 and vehicle "GOL & CIA" it becomes "Prestacao de Servicos. VEICULO: ABC1234
  // GOL E CIA".
  std::string t = "Prestacao de Servicos.";
  const std::string obs = v[0]["Obs"].asString(), placa = v[0]["Placa"].asString();
  if (!obs.empty() && lib::RetornaConfiguracao(c, "NFSeInserirObsNaDescricao") == "SIM")
    t += " OBSERVACAO: " + substitui(obs, "\r\n", "");
  if (!placa.empty() && lib::RetornaConfiguracao(c, "NFSeInserirDadosVeiculoNaDescricao") == "SIM")
    t += " VEICULO: " + placa + " " + substitui(v[0]["Veiculo"].asString(), "&", "E");
  // The reference is appended after the accents are removed and joins document and number without
  // a separator: "PV" and "15" give " REF:PV15".
  nota.OutrasInformacoes = lib::RemoveAcentos(t) + " REF:" + a[0]["DocOrigem"].asString() + v[0]["Numero"].asString();
}

bool ConsultaNFSePorRpsVenda(nfse::TRUDaNFSeX& componente, const std::string& numero, const std::string& serie,
                             const std::string& tipo, const std::string& codVerificacao) {
  using namespace nfse;
  // A query that raises before it runs leaves no earlier answer behind.
  auto& resposta = componente.WebService().ConsultaNFSeporRps;
  resposta.Clear();
  try {
    const auto prov = componente.Configuracoes().Geral().Provedor;
    const bool temNota = componente.NotasFiscais().Count() > 0;
    // Null when the list is empty; each later use tests it, and empty arguments then stay empty.
    const TNFSe* n0 = temNota ? &componente.NotasFiscais().Items(0).NFSe : nullptr;
    std::string num = numero.empty() && n0 ? n0->IdentificacaoRps.Numero : numero;
    std::string ser = serie.empty() && n0 ? n0->IdentificacaoRps.Serie : serie;
    // These two providers get series 99 even when the caller passed another one.
    if (prov == proISSDSF || prov == proSiat) ser = "99";
    std::string tp = tipo;
    if (tp.empty() && n0 && componente.Provider()) tp = componente.Provider()->TipoRPSToStr(n0->IdentificacaoRps.Tipo);
    // Empty or non-numeric text counts as 1, so proSigep gets "R1" and proAgili "-2" when no type
    // is known. A type "2" becomes "R2" for proSigep and "-4" for proAgili; a value such as "-4"
    // is outside 1 to 3 and passes unchanged.
    const auto valor = rtl::StrToInt64Def(tp, 1);
    if (prov == proSigep && valor >= 1 && valor <= 3) tp = "R" + std::to_string(valor);
    if (prov == proAgili && valor >= 1 && valor <= 3) tp = valor == 1 ? "-2" : valor == 2 ? "-4" : "-5";
    if (prov == proSigCorp && valor == 0) tp = "1";
    // Only these two providers receive a verification code; for the others the argument is
    // dropped.
    std::string cod;
    if (prov == proGiap || prov == proGoverna) cod = codVerificacao.empty() && n0 ? n0->CodigoVerificacao : codVerificacao;
    // The lambda captures locals by reference and the answer is read on the next line, so the
    // request must have ended when this call returns.
    ui::EmSegundoPlano([&] { componente.ConsultarNFSePorRps(num, ser, tp, cod); });
    return semErros(resposta);
  } catch (const std::exception& e) {
    // The message shows the arguments as the caller gave them, not the values taken from the note
    // or adapted to the provider.
    ui::showMessage("Ação: Tentativa de ConsultarNFSeporRps.\r\rErro de exceção: " + rtl::TrimRight(e.what()) +
                        "\r\rSerie do RPS: " + serie + "\r\rNumero do RPS: " + numero + "\r\rTipo do RPS: " + tipo +
                        "\r\rCodigo de Verificação: " + codVerificacao + "\r\r" + ui::kFiscalSolution,
                    ui::Icon::Error);
    return false;
  }
}

bool ConsultaNFSePorNumeroVenda(db::Connection& c, nfse::TRUDaNFSeX& componente, const std::string& numero,
                                const std::string& serie, const std::string& pagina, const std::string& lote,
                                const std::string& dataInicial, const std::string& dataFinal,
                                const std::string& codServ, const std::string& codVerificacao) {
  using namespace nfse;
  auto& resposta = componente.WebService().ConsultaNFSe;
  resposta.Clear();
  const auto prov = componente.Configuracoes().Geral().Provedor;
  const TNFSe* n0 = componente.NotasFiscais().Count() > 0 ? &componente.NotasFiscais().Items(0).NFSe : nullptr;
  const std::string num = numero.empty() && n0 ? n0->Numero : numero;
  const std::string ser = serie.empty() && n0 ? n0->SeriePrestacao : serie;
  const std::string pag = pagina.empty() ? "1" : pagina;
  std::string lot = lote;
  // Only the providers that take a lot number below need this default.
  if (lot.empty() && (prov == proAssessorPublico || prov == proISSDSF || prov == proSiat)) lot = "1";
  std::string competencia;
  // The month comes from the start date, or from the component's clock without one: 15/03/2024
  // gives "03/2024", which the query below turns into 01/03/2024.
  if (prov == proSiappa) {
    const rtl::Date d = dataInicial.empty() ? componente.Relogio().date : rtl::StrToDate(dataInicial);
    competencia = rtl::FormatDateTime("mm/yyyy", rtl::DateTime{d, {}});
  }
  try {
    // A page that is not a number falls back to 1.
    const int pagInt = static_cast<int>(rtl::StrToInt64Def(pag, 1));
    // Each branch fills just the filters its provider takes; the type of query and the number are
    // common to all of them.
    TInfConsultaNFSe inf;
    inf.tpConsulta = tcPorNumero;
    inf.NumeroIniNFSe = num;
    if (prov == proAssessorPublico) {
      inf.NumeroLote = lot;
      inf.Pagina = pagInt;
    } else if (prov == proIPM) {
      inf.SerieNFSe = ser;
      // The provider's economic registration is the municipal registration of the first company
      // row, or empty when there is none.
      auto e = c.query("SELECT IM FROM tempresa ORDER BY Controle LIMIT 1");
      inf.CadEconomico = e.empty() ? std::string() : e[0]["IM"].asString();
    } else if (prov == proISSDSF || prov == proSiat) {
      inf.NumeroLote = lot;
      inf.DataInicial = dataOuNula(dataInicial);
      inf.DataFinal = dataOuNula(dataFinal);
      inf.Pagina = pagInt;
    } else if (prov == proSiappa) {
      inf.DataInicial = dataOuNula("01/" + competencia);
      inf.CodServ = codServ;
      inf.CodVerificacao = codVerificacao;
    } else {
      // The remaining providers are asked by number alone, on page 1 whatever `pagina` says;
      // series, lot and dates play no part.
      ui::EmSegundoPlano([&] { componente.ConsultarNFSePorNumero(num, 1); });
      return semErros(resposta);
    }
    ui::EmSegundoPlano([&] { componente.ConsultarNFSeGenerico(inf); });
    return semErros(resposta);
  } catch (const std::exception& e) {
    ui::showMessage("Ação: Tentativa de ConsultarNFSeporNumero.\r\rErro de exceção: " + rtl::TrimRight(e.what()) +
                        "\r\rNumero da NFSe: " + numero + "\r\r" + ui::kFiscalSolution,
                    ui::Icon::Error);
    return false;
  }
}

}  // namespace vendas::fiscal
