/*
 * Translates the screen's filter into the web-service filter, then asks the bank page by page and
 * gathers titles and log text. The filter is checked and set completely before the first request.
 * Each answer names the index of the next page, which is written back into the filter for the
 * following request. Results go straight into the caller's `parcial` when one is given, so they
 * outlive an exception.
 */
#include "finance/receivables/ConsultaBoletoOnline.h"

#include <stdexcept>

#include "boleto/RUDaBoleto.h"
#include "platform/rtl/format.h"

namespace receber {

namespace {

// Accepts digits alone, without sign or blanks. The limit of nine digits keeps the value within
// int, as 999999999 is below 2147483647.
int inteiro(const std::string& s) {
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
    throw std::invalid_argument("'" + s + "' is not a valid integer value");
  return std::stoi(s);
}
std::string data(const rtl::Date& d) { return d.isNull() ? std::string() : rtl::FormatDateTime(rtl::kShortDateFormat, d); }

}  // namespace

std::string NomeLogConsulta(const rtl::DateTime& quando) {
  return rtl::FormatDateTime("yyyy.mm.dd.hh.nn.ss.zzz", quando) + "-RetornoConsulta.txt";
}

ConsultaOnline ConsultaBoletos(boleto::TRUDaBoleto& b, const FiltroOnline& f, const rtl::Date& hoje,
                               ConsultaOnline* parcial) {
  auto& ws = b.Configuracoes().WebService;
  // Cleared first, so that fields this query does not set are not carried over from an earlier
  // one.
  ws.Filtro.Clear();
  if (f.campo == 1) ws.Filtro.cnpjCpfPagador = f.texto;
  if (f.campo == 2) ws.Filtro.codigoEstadoTituloCobranca = inteiro(f.texto);
  ws.Filtro.indicadorSituacao =
      f.status == 'A' ? boleto::TRUDaIndicadorSituacaoBoleto::isbAberto : boleto::TRUDaIndicadorSituacaoBoleto::isbBaixado;
  boleto::TRUDaDataPeriodo periodo;
  if (f.periodo == 0) {
    const int n = inteiro(f.dia);
    // Counts back from today: on the 7th with day "1" it goes back 7 - 1 = 6 days, to the 1st.
    periodo = {hoje.addDays(-(hoje.day - n)), hoje};
  } else {
    periodo = {f.inicio, f.fim};
  }
  (f.data == 'R' ? ws.Filtro.dataRegistro : f.data == 'V' ? ws.Filtro.dataVencimento : ws.Filtro.dataMovimento) = periodo;
  ws.Operacao = boleto::TOperacao::tpConsulta;

  ConsultaOnline r;
  ConsultaOnline& c = parcial ? *parcial : r;
  // Reset only after the filter was accepted, so an invalid filter text leaves the caller's
  // `parcial` as it was.
  c = {};
  std::string titulosLog;
  int indice = 0;
  for (;;) {
    b.EnviarBoleto();
    // Counted before the answer is examined, so an empty answer counts as a page too.
    ++c.paginas;
    auto& lista = b.ListaConsultaRetornoWeb();
    if (lista.Count() == 0) break;
    const auto& p = lista[0];
    c.log += "Cod_Retorno=" + p.CodRetorno + "\nMsg_Retorno=" + p.MsgRetorno + "\nOri_Retorno=" + p.OriRetorno +
             "\nHTTP_Result=" + std::to_string(p.HTTPResultCode) + "\nJSON=" + p.JSON + "\n";
    // The continuation is read from the last entry of the page, the return codes from the first.
    const auto& u = lista[lista.Count() - 1];
    c.log += std::string("indicadorContinuidade=") + (u.indicadorContinuidade ? "-1" : "0") + "\n";
    c.log += "proximoIndice=" + std::to_string(u.proximoIndice) + "\n \n \n";
    for (int i = 0; i < lista.Count(); ++i) {
      const auto& t = lista[i].DadosRet.TituloRet;
      TituloPago x;
      x.nossoNumero = t.NossoNumero;
      x.valorDocumento = t.ValorDocumento;
      x.pago = x.recebido = t.ValorPago.isPositive() ? t.ValorPago : rtl::Decimal{};
      x.juros = t.ValorMoraJuros.isPositive() ? t.ValorMoraJuros : rtl::Decimal{};
      if (!t.DataMovimento.isNull()) x.pagamento = t.DataMovimento;
      if (!t.Vencimento.isNull()) x.vencimento = t.Vencimento;
      x.codigoEstado = t.CodigoEstadoTituloCobranca;
      x.estado = t.EstadoTituloCobranca;
      char n[8];
      // The size before the push_back is the title's index across all pages: 000 for the first,
      // and it does not restart on a new page.
      std::snprintf(n, sizeof n, "%03d", static_cast<int>(c.titulos.size()));
      titulosLog += std::string("[Boletos Index = ") + n + "]\nnumeroBoletoBB = " + t.NossoNumero +
                    "\ndataRegistro = " + data(t.DataRegistro) + "\ndataVencimento = " + data(t.Vencimento) +
                    "\nvalorOriginal = " + t.ValorDocumento.plain(2) + "\ncarteiraConvenio = " + t.Carteira +
                    "\nvariacaoCarteiraConvenio = " + std::to_string(t.Modalidade) +
                    "\ncodigoEstadoTituloCobranca = " + t.CodigoEstadoTituloCobranca +
                    "\nestadoTituloCobranca = " + t.EstadoTituloCobranca + "\ncontrato = " + t.Contrato +
                    "\ndataMovimento = " + data(t.DataMovimento) + "\ndataCredito = " + data(t.DataCredito) +
                    "\nvalorAtual = " + t.ValorAtual.plain(2) + "\nvalorPago = " + t.ValorPago.plain(2) + "\n  ---  \n";
      c.titulos.push_back(x);
    }
    // The next page while the bank says there is one and its index moves on.
    if (!u.indicadorContinuidade || u.proximoIndice <= indice) break;
    // The index has to grow: after 0 a next index of 300 is followed, but a second 300 ends the
    // loop instead of asking for the same page forever.
    indice = u.proximoIndice;
    ws.Filtro.indiceContinuidade = indice;
  }
  // The titles' text is appended after the loop, so the headers of all pages come before the first
  // title.
  if (c.titulos.empty()) c.log.clear();
  else c.log += titulosLog;
  if (parcial) r = c;
  return r;
}

}  // namespace receber
