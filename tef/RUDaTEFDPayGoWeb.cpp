/*
 * Runs each payment operation as one library transaction and turns the answer into the properties
 * of the response object. Requests pass through fazerRequisicao, which builds "field=value" texts
 * and clears the response, then executarRequisicao, which calls the library and has
 * carregarResposta store the lines that ConteudoToProperty interprets. Confirming or reversing is
 * a separate later call that reuses the identifiers of the answer. The driver works on one current
 * response, Resp(), which the next request wipes, so anything needed from the previous transaction
 * has to be read before. Inicializar also settles transactions whose backup files were left
 * behind.
 */
#include "tef/RUDaTEFDPayGoWeb.h"

#include <algorithm>
#include <cstdio>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "tef/RUDaTEFPayGoCodigos.h"
#include "tef/RUDaTEFPayGoRedes.h"

namespace tef {

namespace {
// Final statuses handed to FinalizarTransacao. VerificarTransacoesPendentesClass counts the two
// CNF values as a confirmation and any other value as a reversal, so a further confirming status
// would have to be added to that test as well.
constexpr std::uint32_t CNF_AUTO = 0x121, CNF_MANU_AUT = 0x3221, REV_MANU_AUT = 0x3231, REV_PWR_AUT = 0x83131,
                        REV_FISC_AUT = 0x93131;
// Splits at CR, LF or CRLF, a CRLF pair counting as one break: "a\r\n\r\nb" gives "a", "" and "b".
// A break at the very end adds no empty line, and an empty text gives an empty vector, which the
// printing code takes as an absent copy.
std::vector<std::string> emLinhas(const std::string& t) {
  std::vector<std::string> v;
  std::size_t i = 0;
  while (i < t.size()) {
    auto f = t.find_first_of("\r\n", i);
    v.push_back(t.substr(i, f == std::string::npos ? std::string::npos : f - i));
    if (f == std::string::npos) break;
    i = f + 1;
    if (t[f] == '\r' && i < t.size() && t[i] == '\n') ++i;
  }
  return v;
}
}  // namespace

// --- response ------------------------------------------------------------------------------

void TRUDaTEFDRespPayGoWeb::ConteudoToProperty() {
  // The loop below writes a property only when its field is present, and TaxaServico is a running
  // sum. Without this reset a second pass over the same content would add the fee twice and keep
  // old receipts.
  ImagemComprovante1aVia.clear();
  ImagemComprovante2aVia.clear();
  Debito = Credito = Digitado = false;
  TaxaServico = rtl::Decimal();
  DataHoraTransacaoCancelada = {};
  const rtl::Date hoje = Hoje();
  // An absent field is empty here (not the one blank of a plain reading).
  auto txt = [&](int c) {
    return Conteudo.AchaLinha(c, 0) < 0 ? std::string() : Cp1252ParaUtf8(DesescaparBytes(Conteudo.LeInformacao(c, 0)));
  };
  // Amounts arrive in cents while the raw unit of Decimal is a hundredth of a cent: "1234" becomes
  // raw 123400, that is 12.34. Unreadable text counts as zero.
  auto cents = [](const std::string& v) { return rtl::Decimal::fromRaw(rtl::StrToInt64Def(rtl::Trim(v), 0) * 100); };
  auto numero = [](const std::string& v) { return rtl::StrToInt64Def(rtl::Trim(v), 0); };
  auto ultimos4 = [](const std::string& v) { return v.size() > 4 ? v.substr(v.size() - 4) : v; };
  for (int i = 0; i < Conteudo.Count(); ++i) {
    TRUDaTEFLinha l = Conteudo.GetLinha(i);
    // Properties come from sequence 0 only. Field 899 is let through with its other sequences
    // because fazerRequisicao stores the header, the counter and the document there under 100, 101
    // and 102; they end in the default branch.
    if (l.Sequencia != 0 && l.Identificacao != 899) continue;
    const std::string v = Cp1252ParaUtf8(DesescaparBytes(l.Informacao));
    switch (l.Identificacao) {
      case 17: SerialPOS = v; break;
      case 37: ValorTotal = cents(v); break;
      case 38: Moeda = ISOParaMoeda(static_cast<int>(numero(v))); break;
      case 40: DocumentoVinculado = v; break;
      case 41: {
        auto n = numero(v);
        Credito = n == 1;
        Debito = n == 2;
        Voucher = n == 4;
        break;
      }
      case 49: DataHoraTransacaoLocal = informacao::ParaTimeStampAno(v); break;
      // Kept twice: the number goes back to the library as the batch when finalizing or
      // cancelling, the text stays as received.
      case 50:
        NumeroLoteTransacao = numero(v);
        NSU_TEF = v;
        break;
      case 53:
        Rede = v;
        if (!rtl::Trim(v).empty())
          if (const TRUDaTEFPayGoRede* r = TabelaRedesPayGo().FindPGWeb(v)) {
            // Three fields can supply the card brand. The network (53) and field 75 fill it only
            // while it is empty, so the first one read stays, but field 196 overwrites it whatever
            // the order of the lines.
            if (NFCeSAT.Bandeira.empty()) NFCeSAT.Bandeira = r->NomePGWeb;
            NFCeSAT.CNPJCredenciadora = r->CNPJ;
            // Written with at least three digits, so a table code of 7 becomes "007".
            char b[8];
            std::snprintf(b, sizeof b, "%03d", r->CodSATCFe);
            NFCeSAT.CodCredenciadora = b;
          }
        break;
      case 54: Estabelecimento = v; break;
      // One number decides two properties. 2 and 4 both mean opParcelado and differ only in
      // ParceladoPor; 8 gives opPreDatado with parcNenhum; a value outside the list, or an
      // unreadable one, falls back to opAvista.
      case 59: {
        auto n = numero(v);
        ParceladoPor = n == 2 ? TRUDaTEFRespParceladoPor::parcADM
                       : n == 4 ? TRUDaTEFRespParceladoPor::parcLoja
                                : TRUDaTEFRespParceladoPor::parcNenhum;
        TipoOperacao = (n == 2 || n == 4) ? TRUDaTEFRespTipoOperacao::opParcelado
                       : n == 8           ? TRUDaTEFRespTipoOperacao::opPreDatado
                       : n == 16          ? TRUDaTEFRespTipoOperacao::opOutras
                                          : TRUDaTEFRespTipoOperacao::opAvista;
        break;
      }
      case 61: DataPreDatado = informacao::ParaData(v, hoje); break;
      // This flag decides whether the transaction needs a closing message: CNF() and NCN() without
      // arguments do nothing when it is false, and the recovery at start sends nothing for such a
      // backup.
      case 67: Confirmar = rtl::Trim(v) == "1"; break;
      case 68: Finalizacao = v; break;
      case 69:
        NSU = CodigoPSP = v;
        NFCeSAT.Autorizacao = NSU;
        break;
      case 70: CodigoAutorizacaoTransacao = v; break;
      case 72: DataHoraTransacaoHost = informacao::ParaTimeStampAno(v); break;
      case 73: Desconto = cents(v); break;
      case 74: Saque = cents(v); break;
      case 75:
        CodigoBandeiraPadrao = v;
        if (NFCeSAT.Bandeira.empty()) NFCeSAT.Bandeira = v;
        break;
      // Both fields add to the same fee: 150 in one and 50 in the other give 2.00.
      case 77:
      case 78: TaxaServico = TaxaServico + cents(v); break;
      // Date and time of the cancelled transaction come in two fields, 87 and 115. Each fills only
      // its half of the value, so their order does not matter.
      case 87: DataHoraTransacaoCancelada.date = informacao::ParaData(v, hoje); break;
      case 88: NSUTransacaoCancelada = v; break;
      case 96: ValorOriginal = cents(v); break;
      case 115: informacao::ParaHora(v, DataHoraTransacaoCancelada.time); break;
      case 192: {
        auto n = numero(v);
        Digitado = n == 1 || n == 256;
        break;
      }
      // Fields 193 and 8002 replace the last four digits, while field 200 only fills them when
      // they are still empty. A value of four characters or fewer is kept whole.
      case 193:
        BIN = v;
        NFCeSAT.UltimosQuatroDigitos = ultimos4(v);
        break;
      case 194: NFCeSAT.DataExpiracao = v; break;
      case 196: NomeAdministradora = NFCeSAT.Bandeira = v; break;
      case 200:
        if (NFCeSAT.UltimosQuatroDigitos.empty()) NFCeSAT.UltimosQuatroDigitos = ultimos4(v);
        break;
      case 7992: NFCeSAT.DonoCartao = v; break;
      case 8002:
        BIN = v;
        NFCeSAT.UltimosQuatroDigitos = ultimos4(v);
        break;
      case 8055: QRCode = v; break;
      case 48910: DataHoraTransacaoComprovante = informacao::ParaTimeStampAno(v); break;
      // Unknown fields go on as the raw line, not as the unescaped and converted text in v.
      default: ProcessarTipoInterno(l); break;
    }
  }
  // Receipts.
  std::string escolha = rtl::Trim(txt(244));
  // Field 244 selects the copies: "1" for the customer, "2" for the store, "3" or an absent field
  // for both.
  if (escolha.empty()) escolha = "3";
  const std::string completo = txt(82), loja = txt(83);
  // A store text of its own in field 83 is printed even when the selection asks for the customer
  // copy alone.
  const bool imprimeLoja = escolha == "2" || escolha == "3" || !rtl::Trim(loja).empty();
  const bool imprimeCliente = escolha == "1" || escolha == "3";
  // The second image is the store copy and the first the customer copy. A blank field 83 is
  // replaced by the full receipt of field 82.
  if (imprimeLoja) ImagemComprovante2aVia = emLinhas(rtl::Trim(loja).empty() ? completo : loja);
  if (imprimeCliente) {
    // ViaClienteReduzida only sets the preference between 85 (reduced) and 84. If the preferred
    // one is blank the other is used, and if both are blank the full receipt.
    std::string a = ViaClienteReduzida ? txt(85) : txt(84), b = ViaClienteReduzida ? txt(84) : txt(85);
    ImagemComprovante1aVia = emLinhas(!rtl::Trim(a).empty() ? a : !rtl::Trim(b).empty() ? b : completo);
  }
  QtdLinhasComprovante = static_cast<int>(std::max(ImagemComprovante1aVia.size(), ImagemComprovante2aVia.size()));
  // Instalments.
  Parcelas.clear();
  // Card instalments are two digits: a larger count is not an answer to build rows for.
  QtdParcelas = static_cast<int>(std::clamp<std::int64_t>(numero(txt(60)), 0, 99));
  // The last instalment takes what is left, so the rows add up to ValorTotal exactly: 100.00 in 3
  // without fields 79 and 80 gives 33.33, 33.33 and 33.34. With 40.00 in field 79 and 30.00 in
  // field 80 it gives 40.00, 30.00 and 30.00. A single instalment is also the last one and gets
  // the whole total.
  if (QtdParcelas > 0) {
    rtl::Date venc = informacao::ParaData(txt(61), hoje);
    // Without a first due date the series starts 30 days after the transaction. If that date is
    // missing too, the rows keep a null due date, since 30 days are added only to a real one.
    if (venc.isNull() && !DataHoraTransacaoLocal.isNull()) venc = DataHoraTransacaoLocal.date.addDays(30);
    rtl::Decimal regular = cents(txt(80));
    if (regular.raw() == 0) regular = ValorTotal.dividedBy(rtl::Decimal::fromInt(QtdParcelas), 2, rtl::Rounding::HalfEven);
    rtl::Decimal primeira = cents(txt(79));
    if (primeira.raw() == 0) primeira = regular;
    rtl::Decimal resta = ValorTotal;
    for (int i = 1; i <= QtdParcelas; ++i) {
      TRUDaTEFRespParcela p;
      p.Vencimento = venc;
      p.Valor = i == QtdParcelas ? resta : i == 1 ? primeira : regular;
      p.NSUParcela = NSU;
      Parcelas.push_back(p);
      if (!venc.isNull()) venc = venc.addDays(30);
      resta = resta - p.Valor;
    }
  }
  // Field 61 serves both as first due date and as pre-dated date. Field 59, which tells them
  // apart, may come after it, so the value can be dropped only once the whole content has been
  // read.
  if (TipoOperacao != TRUDaTEFRespTipoOperacao::opPreDatado) DataPreDatado = {};
  // The presence test matters because an absent field would also read as 0 and pass for an
  // approval.
  Sucesso = Conteudo.AchaLinha(0, 0) >= 0 && numero(txt(0)) == 0;
  // A failure prefers the text of field 116 and falls back to field 66. The non-blank test before
  // t[0] keeps an empty text from being indexed, and a blank text ends as the fixed message, for
  // failures too.
  std::string t = Sucesso ? txt(66) : (rtl::Trim(txt(116)).empty() ? txt(66) : txt(116));
  if (!rtl::Trim(t).empty() && t[0] == '\r') t.erase(0, 1);
  TextoEspecialOperador = rtl::Trim(t).empty() ? "TRANSACAO FINALIZADA" : t;
}

// --- driver ----------------------------------------------------------------------------------

TRUDaTEFDPayGoWeb::TRUDaTEFDPayGoWeb(TRUDaTEFD& owner)
    : TRUDaTEFDClass(owner, TRUDaTEFDTipo::gpPayGoWeb, "PayGoWeb") {
  // Setting tratado tells the library binding that the line has been dealt with here.
  api_.OnGravarLog = [this](const std::string& l, bool& tratado) {
    GravaLog(l);
    tratado = true;
  };
  api_.OnExibeQRCode = [this](const std::string& d) { Owner().DoExibeQRCode(d); };
  // Called for a pending transaction that the library itself reports, unlike those recovered from
  // backup files. A default status is proposed first, and the application's handler can replace it
  // through the reference. The transaction is identified in the message text; nothing is loaded
  // into Resp() for it here.
  api_.OnAvaliarTransacaoPendente = [this](std::uint32_t& status, const std::string&, const std::string&,
                                           const std::string& ext, const std::string&, const std::string& auth) {
    status = api_.ConfirmarTransacoesPendentesNoHost ? CNF_MANU_AUT : REV_MANU_AUT;
    if (OnAvaliarTransacaoPendente)
      OnAvaliarTransacaoPendente(status, "Transação Pendente.\r\n" + auth + "\r\nNSU: " + ext, Resp());
  };
  api_.Relogio = [this] { return Owner().Relogio(); };
  // The response type has to be replaced so that loading an answer runs this driver's
  // ConteudoToProperty. TipoGP is set before the handover, because the pointer is empty after the
  // move.
  auto r = std::make_unique<TRUDaTEFDRespPayGoWeb>();
  r->TipoGP = TRUDaTEFDTipo::gpPayGoWeb;
  SubstituiResposta(std::move(r));
  // Card number and expiry never go to a backup in clear.
  CamposSigilosos = {193, 194};
}

// A second call does nothing. The settings are handed to the library before it is marked ready,
// and later changes to them in the owner are not passed on by the requests. Pending transactions
// are settled after that, as this already sends messages through the library. The driver is marked
// last, so an exception on the way leaves it unmarked and the next call starts over.
void TRUDaTEFDPayGoWeb::Inicializar() {
  if (Inicializado()) return;
  auto& id = Owner().Identificacao;
  api_.SetSoftwareHouse(id.SoftwareHouse);
  api_.SetNomeAplicacao(id.NomeAplicacao);
  api_.SetVersaoAplicacao(id.VersaoAplicacao);
  api_.SuportaDesconto = Owner().SuportaDesconto;
  api_.SuportaSaque = Owner().SuportaSaque;
  api_.ImprimeViaClienteReduzida = Owner().ImprimirViaClienteReduzida;
  api_.Dormir = [this](int ms) { Owner().Espera(ms); };
  api_.LimiteSegundos = Owner().EsperaResposta;
  api_.SetInicializada(true);
  GravaLog(Name() + " Inicializado " + Name());
  VerificarTransacoesPendentesClass(true);
  MarcarInicializado(true);
}

void TRUDaTEFDPayGoWeb::DesInicializar() {
  api_.SetInicializada(false);
  TRUDaTEFDClass::DesInicializar();
}

// Throws on each call, whereas VerificaAtivo simply does nothing.
void TRUDaTEFDPayGoWeb::AtivarGP() { throw ERUDaTEFDErro("AtivarGP não se aplica a " + Name()); }

// Prepares and starts a transaction but does not run it: executarRequisicao has to follow. The old
// response is cleared only after IniciarTransacao has returned.
void TRUDaTEFDPayGoWeb::fazerRequisicao(std::uint16_t operacao, const std::string& header,
                                        const std::vector<std::string>& extras, int moeda, std::string doc,
                                        rtl::Decimal valor) {
  GravaLog("FazerRequisicao: Oper:" + PWOPERToStr(static_cast<std::uint8_t>(operacao)) + ", Header:" + header +
           ", Valor:" + valor.edit(2) + ", Documento:" + doc);
  // With several cards on one sale, the earlier transactions are confirmed before the request and
  // response objects are reused for the next payment.
  if (OperacaoDePagamento(header) && Owner().MultiplosCartoes()) ConfirmarTransacoesAnteriores();
  Req().Clear();
  Req().SetHeader(header);
  Req().SetDocumentoVinculado(doc);
  Req().SetValorTotal(valor);
  std::vector<std::string> p;
  // A zero amount sends none of the three fields, leaving the request without a value. 12.34 goes
  // out as "37=1234".
  if (valor.isPositive()) {
    p.push_back("39=2");
    p.push_back("37=" + std::to_string(valor.scaled(2, rtl::Rounding::HalfEven)));
    p.push_back("38=" + std::to_string(MoedaParaISO(moeda)));
  }
  if (!doc.empty()) p.push_back("40=" + rtl::Trim(doc));
  p.insert(p.end(), extras.begin(), extras.end());
  // The operation number is cut to eight bits, so the configurable numbers must stay below 256:
  // 300 would go out as 44.
  api_.IniciarTransacao(static_cast<std::uint8_t>(operacao), p);
  Resp().Clear();
  int& seq = SequenciaRef();
  ++seq;
  // The library was started without field 40 in this case; only the stored response gets the
  // counter as its document. If the counter goes from 7 to 8, the document is "8".
  if (doc.empty()) doc = std::to_string(seq);
  // Has to follow Clear, which would wipe it. carregarResposta later adds its lines under sequence
  // 0, so these entries stay beside the answer.
  Resp().Conteudo.GravaInformacao(899, 100, header);
  Resp().Conteudo.GravaInformacao(899, 101, std::to_string(seq));
  Resp().Conteudo.GravaInformacao(899, 102, doc);
  Resp().TipoGP = TRUDaTEFDTipo::gpPayGoWeb;
}

// Fetches the result from the library only when no lines are there yet. ViaClienteReduzida must be
// set before ConteudoToProperty, which uses it to choose the customer copy.
void TRUDaTEFDPayGoWeb::carregarResposta() {
  auto& dados = api_.DadosDaTransacao();
  if (dados.Linhas.empty()) api_.ObterDadosDaTransacao();
  for (const auto& l : dados.Linhas) {
    // Splits at the first equals sign, so "82=a=b" stores "a=b" in field 82. Lines with no equals
    // sign, or with a key that is not a number of zero or more, are skipped.
    auto p = l.find('=');
    if (p == std::string::npos) continue;
    std::int64_t c = rtl::StrToInt64Def(l.substr(0, p), -1);
    if (c < 0) continue;
    Resp().Conteudo.GravaInformacao(static_cast<int>(c), 0, l.substr(p + 1));
  }
  Resp().ViaClienteReduzida = Owner().ImprimirViaClienteReduzida;
  Resp().ConteudoToProperty();
}

// The answer is loaded on refusal and on exception as well, so that Resp() holds the data and
// message of the failed attempt before the exception goes on.
bool TRUDaTEFDPayGoWeb::executarRequisicao() {
  bool ok = false;
  try {
    ok = api_.ExecutarTransacao();
  } catch (...) {
    carregarResposta();
    throw;
  }
  carregarResposta();
  return ok;
}

// Returns nothing, so a refusal shows only in Resp().
void TRUDaTEFDPayGoWeb::ATV() {
  fazerRequisicao(OperacaoATV, "ATV", {}, 0, "", rtl::Decimal());
  if (executarRequisicao()) ProcessarResposta();
}

bool TRUDaTEFDPayGoWeb::ADM() {
  fazerRequisicao(OperacaoADM, "ADM", {}, 0, "", rtl::Decimal());
  bool ok = executarRequisicao();
  if (ok) ProcessarResposta();
  return ok;
}

// A zero value skips the validation and is sent without an amount. An approved payment ends in the
// base class's payment processing, named explicitly so that no override is called, and its result
// is the result here.
bool TRUDaTEFDPayGoWeb::CRT(rtl::Decimal valor, const std::string& indice, const std::string& doc, int moeda) {
  if (valor.raw() != 0) ValidarPagamento(valor);
  fazerRequisicao(OperacaoCRT, "CRT", {}, moeda, doc, valor);
  if (!executarRequisicao()) return false;
  return TRUDaTEFDClass::ProcessarRespostaPagamento(indice, valor);
}

// Follows the same path as CRT. The cheque's own data (the unnamed parameters) is not sent: only
// value, document and payment index are used.
bool TRUDaTEFDPayGoWeb::CHQ(rtl::Decimal valor, const std::string& indice, const std::string& doc, const std::string&,
                            char, const std::string&, const rtl::Date&, const std::string&, const std::string&,
                            const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&) {
  if (valor.raw() != 0) ValidarPagamento(valor);
  fazerRequisicao(OperacaoCHQ, "CHQ", {}, 0, doc, valor);
  if (!executarRequisicao()) return false;
  return TRUDaTEFDClass::ProcessarRespostaPagamento(indice, valor);
}

// Ends in ProcessarResposta rather than in the payment processing, so no payment index is
// involved, and the value is not validated beforehand.
bool TRUDaTEFDPayGoWeb::PRE(rtl::Decimal valor, const std::string& doc, int moeda) {
  fazerRequisicao(OperacaoPRE, "PRE", {}, moeda, doc, valor);
  bool ok = executarRequisicao();
  if (ok) ProcessarResposta();
  return ok;
}

// Cancels the transaction held in the current response. The three texts are copied because the
// other CNC takes references and its request clears their source. The date is still a reference
// into the response, so that method must finish with it before calling fazerRequisicao.
bool TRUDaTEFDPayGoWeb::CNC() {
  const std::string rede = Resp().Rede, nsu = Resp().NSU, aut = Resp().CodigoAutorizacaoTransacao;
  return CNC(rede, nsu, Resp().DataHoraTransacaoLocal, Resp().ValorTotal, aut);
}

// The original sale is identified by network, NSU, date, time and value: 5 March 2024 at 14:07:09
// gives "87=050324" and "115=140709". The value goes in cents in field 96 and again as the amount
// of the request.
bool TRUDaTEFDPayGoWeb::CNC(const std::string& rede, const std::string& nsu, const rtl::DateTime& dh, rtl::Decimal valor,
                            const std::string& aut) {
  std::vector<std::string> x = {"53=" + rede, "88=" + nsu, "87=" + rtl::FormatDateTime("ddmmyy", dh),
                                "115=" + rtl::FormatDateTime("hhnnss", dh),
                                "96=" + std::to_string(valor.scaled(2))};
  if (!aut.empty()) {
    x.push_back("98=" + aut);
    x.push_back("254=" + aut);
  }
  TRUDaTEFDResp& r = Resp();
  // Only when all four values match is the current response the sale being cancelled, and only
  // then may its other fields go along; otherwise they would describe a different sale. They are
  // collected before fazerRequisicao clears them.
  if (rede == r.Rede && nsu == r.NSU && valor == r.ValorTotal && dh == r.DataHoraTransacaoLocal) {
    x.push_back("120=" + r.Finalizacao);
    x.push_back("114=" + std::to_string(r.NumeroLoteTransacao));
    // A plain reading of an absent field gives one blank, hence the Trim before the test for
    // empty.
    for (int c : {41, 54, 56, 59}) {
      const std::string v = rtl::Trim(r.Conteudo.LeInformacao(c, 0));
      if (!v.empty()) x.push_back(std::to_string(c) + "=" + v);
    }
  }
  fazerRequisicao(OperacaoCNC, "CNC", x, 0, "", valor);
  bool ok = executarRequisicao();
  if (ok) ProcessarResposta();
  return ok;
}

void TRUDaTEFDPayGoWeb::CNF() {
  if (Resp().Confirmar) TRUDaTEFDClass::CNF();
}

// FinalizarTransacao takes its texts in another order than this method: batch, finalization, NSU,
// establishment, network. They are all strings, so a swap would compile unnoticed.
void TRUDaTEFDPayGoWeb::CNF(const std::string& rede, const std::string& nsu, const std::string& fin,
                            const std::string&) {
  api_.FinalizarTransacao(CNF_AUTO, std::to_string(Resp().NumeroLoteTransacao), fin, nsu, Resp().Estabelecimento,
                          rede);
}

void TRUDaTEFDPayGoWeb::NCN() {
  if (Resp().Confirmar) TRUDaTEFDClass::NCN();
}

void TRUDaTEFDPayGoWeb::NCN(const std::string& rede, const std::string& nsu, const std::string& fin, rtl::Decimal,
                            const std::string&) {
  api_.FinalizarTransacao(REV_FISC_AUT, std::to_string(Resp().NumeroLoteTransacao), fin, nsu,
                          Resp().Estabelecimento, rede);
}

// Accepts the letters F, X and J or a message number as text; anything else becomes 0 and throws.
// "F" is message 7 with both limits 11, "X" is message 3 with limits 8 and 9. The result is false,
// with an empty resposta, when nothing was captured.
bool TRUDaTEFDPayGoWeb::CDP(const std::string& entidade, std::string& resposta) {
  resposta.clear();
  int msg = entidade == "F" ? 7 : entidade == "X" ? 3 : entidade == "J" ? 13
                                                                          : static_cast<int>(rtl::StrToInt64Def(entidade, 0));
  int min = 0, max = 0;
  switch (msg) {
    case 1: case 2: min = max = 2; break;
    case 3: case 4: min = 8; max = 9; break;
    case 5: case 6: min = 10; max = 11; break;
    case 7: case 8: min = max = 11; break;
    case 9: case 10: min = 5; max = 11; break;
    case 11: min = max = 4; break;
    case 12: min = 3; max = 5; break;
    case 13: case 14: min = max = 14; break;
    default: throw ERUDaTEFDErro("Captura Tipo: " + entidade + " não suportada por: " + NomeClasse());
  }
  resposta = api_.ObterDadoPinPad(static_cast<std::uint16_t>(msg), static_cast<std::uint8_t>(min),
                                  static_cast<std::uint8_t>(max), 30);
  return !resposta.empty();
}

void TRUDaTEFDPayGoWeb::ExibirMensagemPinPad(const std::string& m) { api_.ExibirMensagemPinPad(m); }

// Settles the transactions found in backup files: orders the files, decides and sends the outcome
// of each, then reports confirmed and cancelled ones together. The parameter is not used.
void TRUDaTEFDPayGoWeb::VerificarTransacoesPendentesClass(bool) {
  TRUDaTEFD& o = Owner();
  o.RespostasPendentes().Clear();
  std::vector<std::string> lista = ArquivosBackup();
  // Cancellations, administrative ones and those not yet confirmed first.
  if (lista.size() > 1) {
    // frente is the next free place at the front and tras the file being examined. Moving a file
    // forward shifts the rest, so tras then points at the next unexamined one: with A and B
    // confirmed sales and C a cancellation, A B C becomes C A B and B is looked at next. A read
    // error is ignored here, since the main loop reads the file again and logs it.
    std::size_t frente = 0, tras = lista.size() - 1;
    while (frente < tras) {
      TRUDaTEFDRespPayGoWeb r;
      try {
        r.LeArquivo(lista[tras]);
      } catch (...) {
      }
      const bool cancelamentoOuAdm = r.Header == "CNC" || r.Header == "ADM";
      if (!cancelamentoOuAdm && r.CNFEnviado) {
        --tras;
      } else {
        std::string e = lista[tras];
        lista.erase(lista.begin() + static_cast<long>(tras));
        lista.insert(lista.begin() + static_cast<long>(frente), e);
        ++frente;
      }
    }
  }
  TRUDaTEFDRespostasPendentes confirmadas, canceladas;
  std::string nsuConfirmadas, nsuCanceladas;
  for (const auto& arq : lista) {
    // The list was taken before the loop, so a file that has disappeared since is passed over.
    if (!ArquivoExiste(arq)) continue;
    try {
      Resp().LeArquivo(arq);
      if (Resp().Confirmar) {
        // The proposed outcome follows the configured preference; the handler can replace it
        // before anything is sent.
        std::uint32_t status = api_.ConfirmarTransacoesPendentesNoHost ? CNF_MANU_AUT : REV_PWR_AUT;
        if (OnAvaliarTransacaoPendente) {
          const std::string msg = "Transação Pendente.\r\n" +
                                  rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", Resp().DataHoraTransacaoLocal) +
                                  "\r\nR$ " + Resp().ValorTotal.display(2) + "\r\n" +
                                  Resp().Rede + "\r\nNSU: " + Resp().NSU + " - Autorização: " +
                                  Resp().CodigoAutorizacaoTransacao;
          OnAvaliarTransacaoPendente(status, msg, Resp());
        }
        bool confirmada = status == CNF_AUTO || status == CNF_MANU_AUT;
        // Resp() cannot be used for this, because CNC() below starts a new request that clears it.
        // The result lists also need an object of their own.
        auto copia = std::make_unique<TRUDaTEFDRespPayGoWeb>();
        copia->Assign(Resp());
        // An unconfirmed transaction receives the chosen status. One already confirmed needs no
        // message to stay confirmed, but undoing it takes a full cancellation through CNC().
        if (confirmada || !copia->CNFEnviado) {
          if (!copia->CNFEnviado)
            api_.FinalizarTransacao(status, std::to_string(copia->NumeroLoteTransacao), copia->Finalizacao,
                                    copia->NSU, copia->Estabelecimento, copia->Rede);
        } else if (!CNC()) {
          // The cancellation was refused, so the sale stands and is reported among the confirmed
          // ones.
          confirmada = true;
        }
        // Read before the copy is moved into one of the lists, after which the pointer is empty.
        const std::string nsu = copia->NSU;
        if (confirmada) {
          if (!nsu.empty()) nsuConfirmadas += nsu + "\r\n";
          confirmadas.Add(std::move(copia));
        } else {
          if (!nsu.empty()) nsuCanceladas += nsu + "\r\n";
          canceladas.Add(std::move(copia));
        }
      }
    } catch (const std::exception& e) {
      GravaLog(Name() + " VerificarTransacoesPendentesClass: " + arq + " - " + e.what());
    }
    ApagarArquivoSemErro(arq);
  }
  // A handler replaces the built-in message, which appears only if at least one NSU is known. The
  // lists end with this method, so a handler must not keep references to their entries.
  if (!confirmadas.empty()) {
    if (o.OnDepoisConfirmarTransacoes)
      o.OnDepoisConfirmarTransacoes(confirmadas);
    else if (!nsuConfirmadas.empty())
      o.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmOK,
                   "Transação TEF Confirmada.\r\nFavor reimprimir último Comprovante.\r\n" + nsuConfirmadas);
  }
  if (!canceladas.empty()) {
    if (o.OnDepoisCancelarTransacoes)
      o.OnDepoisCancelarTransacoes(canceladas);
    else if (!nsuCanceladas.empty())
      o.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmOK, "Transação TEF Cancelada.\r\n" + nsuCanceladas);
  }
}

}  // namespace tef
