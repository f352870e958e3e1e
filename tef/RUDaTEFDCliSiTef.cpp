/*
 * Runs payment operations as a dialogue with the CliSiTef library and turns what it reports into
 * response properties. An operation may load prepared answers into respostas_; executa then starts
 * the request and, on status 10000, ContinuarRequisicaoSiTef loops until another status comes
 * back. Reported values go through GravaInformacao into Conteudo, from which ConteudoToProperty
 * rebuilds the properties once the loop ends. The receipt is processed next, and
 * FinalizarTransacao tells the library whether the transaction stands. Inicializar must come
 * first, and the flags reimpressao_ and cancelamento_, set during the dialogue, change what
 * FinalizarTransacao sends.
 */
#include "tef/RUDaTEFDCliSiTef.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace tef {

namespace inf = informacao;
using Msg = TRUDaTEFDOperacaoMensagem;

namespace {
// Fields whose values are card data: never in clear in a log or a backup.
bool campoDeCartao(int tipoCampo) { return tipoCampo == 1002 || tipoCampo == 1003; }
// Fields that can arrive several times in one transaction. GravaInformacao numbers them from 1 so
// that a later value does not replace an earlier one; other fields are stored at sequence 0.
bool repetido(int id) { return id == 141 || id == 142 || (id >= 600 && id <= 607) || (id >= 611 && id <= 624); }
std::string digitos(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  return d;
}
// Builds a fixed-width numeric field: non-digits are dropped, short values are padded and long
// ones keep their first n digits. With n = 4, "12-3" becomes "0123" and "123456" becomes "1234";
// an empty value becomes all zeros.
std::string zerosEsquerda(const std::string& s, std::size_t n) {
  std::string d = digitos(rtl::Trim(s));
  if (d.size() >= n) return d.substr(0, n);
  return std::string(n - d.size(), '0') + d;
}
std::string valorBr(rtl::Decimal v) { return v.display(2); }
// Turns the two line-break marks, '@' and the literal characters "/n", into CRLF. The replacement
// contains neither mark, so both search loops come to an end.
std::string exibicao(std::string m) {
  for (std::size_t p; (p = m.find('@')) != std::string::npos;) m.replace(p, 1, "\r\n");
  for (std::size_t p; (p = m.find("/n")) != std::string::npos;) m.replace(p, 2, "\r\n");
  return m;
}
// Splits text at CR, LF or CRLF, counting CRLF as one break. "A\r\n\r\nB" gives "A", "" and "B",
// while a break at the very end adds no empty line, because the loop stops once i reaches the
// size.
std::vector<std::string> linhasCRLF(const std::string& t) {
  std::vector<std::string> v;
  std::size_t i = 0;
  while (i < t.size()) {
    auto f = t.find_first_of("\r\n", i);
    v.push_back(t.substr(i, f == std::string::npos ? std::string::npos : f - i));
    if (f == std::string::npos) break;
    i = f + 1;
    // Skips the LF of a CRLF pair; without this an empty line would appear after each such line of
    // a receipt.
    if (t[f] == '\r' && i < t.size() && t[i] == '\n') ++i;
  }
  return v;
}
}  // namespace

// --- response ------------------------------------------------------------------------

void TRUDaTEFDRespCliSiTef::GravaInformacao(int id, const std::string& informacao) {
  int seq = 0;
  if (repetido(id)) {
    // Takes the first sequence from 1 whose stored text is blank. A value that was itself blank
    // therefore does not hold its place, and the next one for the same field is written over it.
    seq = 1;
    while (!rtl::Trim(Conteudo.LeInformacao(id, seq)).empty()) ++seq;
  }
  // Stored as escaped CP1252 bytes. ConteudoToProperty reverses the two steps in the opposite
  // order, so a change on one side needs the same change on the other.
  Conteudo.GravaInformacao(id, seq, EscaparBytes(Utf8ParaCp1252(informacao)));
}

// Rebuilds the properties from the stored lines in one pass, then derives the receipt flags and
// the instalments. It can run again on the same content, since the totals, images and card-type
// flags that accumulate are reset first.
void TRUDaTEFDRespCliSiTef::ConteudoToProperty() {
  // Saque is added to this total and Desconto subtracted as their lines are met, so without the
  // reset a second call would count them twice.
  ValorTotal = rtl::Decimal();
  ImagemComprovante1aVia.clear();
  ImagemComprovante2aVia.clear();
  Debito = Credito = Voucher = Digitado = false;
  const rtl::Date hoje = Hoje();
  // Reads a field at a given sequence directly, for values that belong together but sit on
  // different lines.
  auto ler = [&](int id, int seq) { return Cp1252ParaUtf8(DesescaparBytes(Conteudo.LeInformacao(id, seq))); };
  for (int i = 0; i < Conteudo.Count(); ++i) {
    TRUDaTEFLinha l = Conteudo.GetLinha(i);
    const std::string v = Cp1252ParaUtf8(DesescaparBytes(l.Informacao));
    auto valor = [&] { return inf::ParaValor(v); };
    auto data = [&] { return inf::ParaData(v, hoje); };
    switch (l.Identificacao) {
      // The dialogue overwrites the library's text for this field with "True", which is why the
      // comparison is against that word.
      case 29: Digitado = v == "True"; break;
      case 100: {
        ModalidadePagto = v;
        // The first two characters give the card type and the next two the way of paying. "0203"
        // sets Credito and then, with n = 3, parcADM and opParcelado. Missing or non-numeric
        // characters count as 0, so a bare "01" is a debit paid at once.
        int tipo = static_cast<int>(rtl::StrToInt64Def(v.substr(0, 2), 0));
        // Or-ed with the earlier value, so a later line for this field with another type does not
        // clear a flag already set.
        Debito = Debito || tipo == 1;
        Credito = Credito || tipo == 2;
        Voucher = Voucher || tipo == 3;
        int n = static_cast<int>(rtl::StrToInt64Def(v.size() > 2 ? v.substr(2, 2) : std::string(), 0));
        if (n == 2) ParceladoPor = TRUDaTEFRespParceladoPor::parcLoja;
        if (n == 3) ParceladoPor = TRUDaTEFRespParceladoPor::parcADM;
        TipoOperacao = n == 0   ? TRUDaTEFRespTipoOperacao::opAvista
                       : n == 1 ? TRUDaTEFRespTipoOperacao::opPreDatado
                       : (n == 2 || n == 3) ? TRUDaTEFRespTipoOperacao::opParcelado
                                            : TRUDaTEFRespTipoOperacao::opOutras;
        break;
      }
      case 101: ModalidadePagtoExtenso = v; break;
      case 102: ModalidadePagtoDescrita = v; break;
      case 105:
        // One timestamp serves as the receipt, host and local time; the host time is later used as
        // the base for missing due dates.
        DataHoraTransacaoComprovante = DataHoraTransacaoHost = DataHoraTransacaoLocal = inf::ParaTimeStampAno(v);
        break;
      case 106: IdCarteiraDigital = v; break;
      case 107: NomeCarteiraDigital = v; break;
      case 120: Autenticacao = v; break;
      case 121: ImagemComprovante1aVia = linhasCRLF(v); break;
      case 122: ImagemComprovante2aVia = linhasCRLF(v); break;
      case 123: TipoTransacao = static_cast<int>(inf::ParaInteiro(v)); break;
      case 130:
        // A withdrawal is paid on top of the purchase, so it raises the total that is divided into
        // instalments below.
        Saque = valor();
        ValorTotal = ValorTotal + Saque;
        break;
      case 131: Instituicao = v; break;
      case 132: CodigoBandeiraPadrao = v; break;
      case 133: NSU_TEF = v; break;
      case 134: NSU = v; break;
      case 135: CodigoAutorizacaoTransacao = v; break;
      case 136: BIN = v; break;
      case 139: ValorEntradaCDC = valor(); break;
      case 140: DataEntradaCDC = data(); break;
      case 156: Rede = v; break;
      case 157: Estabelecimento = v; break;
      case 158: CodigoRedeAutorizada = v; break;
      case 161: IdPagamento = static_cast<int>(inf::ParaInteiro(v)); break;
      // The same coding as the request writes: "1" a legal person, anything else a natural one.
      case 501: TipoPessoa = rtl::Trim(v) == "1" ? 'J' : 'F'; break;
      case 502: DocumentoPessoa = v; break;
      case 504: TaxaServico = valor(); break;
      case 505:
      case 511: QtdParcelas = static_cast<int>(inf::ParaInteiro(v)); break;
      case 506: DataPreDatado = data(); break;
      case 515: DataHoraTransacaoCancelada.date = data(); break;
      case 516: NSUTransacaoCancelada = v; break;
      case 527: DataVencimento = data(); break;
      case 584: QRCode = v; break;
      case 589: CodigoOperadoraCelular = v; break;
      case 590: NomeOperadoraCelular = v; break;
      case 591: ValorRecargaCelular = valor(); break;
      case 592: NumeroRecargaCelular = v; break;
      case 607: {
        // The value is the position of a bill in the batch, and also the sequence under which its
        // other fields were stored. For 2, the amounts and dates are read from sequence 2 of
        // fields 600 to 605, 611, 612, 623 and 624. Position 1 starts a new list, so bills from an
        // earlier pass are not kept.
        int s = static_cast<int>(inf::ParaInteiro(v));
        if (s == 1) CorrespBancarios.Itens.clear();
        TRUDaTEFRespCB cb;
        // These come through ler rather than from the current line, so it does not matter whether
        // they were stored before or after this one.
        cb.DataVencimento = inf::ParaData(ler(600, s), hoje);
        cb.ValorPago = inf::ParaValor(ler(601, s));
        cb.ValorOriginal = inf::ParaValor(ler(602, s));
        cb.Acrescimo = inf::ParaValor(ler(603, s));
        cb.Desconto = inf::ParaValor(ler(604, s));
        cb.DataPagamento = inf::ParaData(ler(605, s), hoje);
        cb.NSUTransacaoCB = ler(611, s);
        cb.TipoDocumento = static_cast<int>(inf::ParaInteiro(ler(612, s)));
        cb.NSUCancelamento = ler(623, s);
        cb.Documento = ler(624, s);
        CorrespBancarios.Itens.push_back(cb);
        break;
      }
      case 609: CorrespBancarios.TotalTitulos = valor(); break;
      case 610: CorrespBancarios.TotalTitulosNaoPago = valor(); break;
      case 613:
        CMC7 = v;
        // The cheque number is the six characters from offset 20. A shorter code leaves it empty,
        // because substr would throw if the offset lay beyond the end.
        Cheque = v.size() > 20 ? v.substr(20, 6) : std::string();
        break;
      case 626: Banco = v; break;
      case 627: Agencia = v; break;
      case 628: AgenciaDC = v; break;
      case 629: Conta = v; break;
      case 630: ContaDC = v; break;
      case 950: NFCeSAT.CNPJCredenciadora = v; break;
      case 951: NFCeSAT.Bandeira = v; break;
      case 952: NFCeSAT.Autorizacao = v; break;
      case 953: NFCeSAT.CodCredenciadora = v; break;
      case 1002: NFCeSAT.DataExpiracao = v; break;
      case 1003: NFCeSAT.DonoCartao = v; break;
      case 1190: NFCeSAT.UltimosQuatroDigitos = v; break;
      case 4029:
        Desconto = valor();
        // Done during the pass, before the instalments are computed, so the shares are taken from
        // the discounted total.
        ValorTotal = ValorTotal - Desconto;
        break;
      case 4153: CodigoPSP = v; break;
      // Fields with no case here are rebuilt as a "key = value" line with the decoded text and
      // handed to the common handler. The 899 lines written when a request starts take this path.
      default: ProcessarTipoInterno(TRUDaTEFLinha(ChaveTEF(l.Identificacao, l.Sequencia) + " = " + v)); break;
    }
  }
  // The longer of the two copies sets the line count, so a receipt with a single copy still counts
  // as printable.
  QtdLinhasComprovante = static_cast<int>(std::max(ImagemComprovante1aVia.size(), ImagemComprovante2aVia.size()));
  Confirmar = QtdLinhasComprovante > 0;
  // Either an NSU_TEF or a receipt counts as success, so an operation that prints nothing can
  // still succeed.
  Sucesso = !NSU_TEF.empty() || QtdLinhasComprovante > 0;
  Parcelas.clear();
  // The count comes from text sent by the library, so it passes through ContagemLimitada before it
  // controls the loop below.
  QtdParcelas = ContagemLimitada(QtdParcelas);
  if (QtdParcelas > 0) {
    // A share is rounded to cents and the last instalment takes what is left, so that the parts
    // add up to the total. With no amounts supplied, 200.00 in three gives 66.67, 66.67 and 66.66.
    const rtl::Decimal parte = ValorTotal.dividedBy(rtl::Decimal::fromInt(QtdParcelas), 2, rtl::Rounding::HalfEven);
    rtl::Decimal dadas;
    for (int s = 1; s <= QtdParcelas; ++s) {
      TRUDaTEFRespParcela p;
      if (s == 1) {
        p.Vencimento = inf::ParaData(ler(140, 1), hoje);
        p.Valor = inf::ParaValor(ler(524, 1));
      } else {
        rtl::Date d = inf::ParaData(ler(140, s), hoje);
        if (!d.isNull()) p.Vencimento = d.addDays(inf::ParaInteiro(ler(508, s)));
        p.Valor = inf::ParaValor(ler(525, s));
      }
      p.NSUParcela = NSU;
      // Without a supplied due date, the instalments fall 30 days apart from the host date: the
      // second is due 60 days after it. If the host date is null too, the due date stays null.
      if (p.Vencimento.isNull() && !DataHoraTransacaoHost.isNull())
        p.Vencimento = DataHoraTransacaoHost.date.addDays(30LL * s);
      // A supplied positive amount is kept as it is; zero or negative is taken as not supplied.
      if (!p.Valor.isPositive()) {
        if (s == QtdParcelas) {
          p.Valor = ValorTotal - dadas;
        } else {
          p.Valor = parte;
          dadas = dadas + parte;
        }
      }
      Parcelas.push_back(p);
    }
  }
}

// --- driver ----------------------------------------------------------------------------

TRUDaTEFDCliSiTef::TRUDaTEFDCliSiTef(TRUDaTEFD& owner) : TRUDaTEFDClass(owner, TRUDaTEFDTipo::gpCliSiTef, "CliSiTef") {
  auto r = std::make_unique<TRUDaTEFDRespCliSiTef>();
  r->TipoGP = TRUDaTEFDTipo::gpCliSiTef;
  SubstituiResposta(std::move(r));
}

TRUDaTEFDRespCliSiTef& TRUDaTEFDCliSiTef::RespSiTef() { return static_cast<TRUDaTEFDRespCliSiTef&>(Resp()); }

// Falls back to the clock when no number was set: 14:05:09 gives "140509". Two calls can then
// return different numbers, so IniciarRequisicaoSiTef asks once and uses that result for both the
// request and the library.
std::string TRUDaTEFDCliSiTef::DocumentoFiscal() const {
  if (!documentoFiscal_.empty()) return documentoFiscal_;
  return rtl::FormatDateTime("hhnnss", const_cast<TRUDaTEFDCliSiTef*>(this)->Owner().Relogio());
}

// The fiscal time if one was set, else the current clock. FinalizarTransacao clears the set value
// after using it, so it serves one finalisation.
rtl::DateTime TRUDaTEFDCliSiTef::DataHoraFiscal() const {
  if (!dataHoraFiscal_.isNull()) return dataHoraFiscal_;
  return const_cast<TRUDaTEFDCliSiTef*>(this)->Owner().Relogio();
}

// Needs a software house name, a subtotal handler and automatic payment switched off. It decides
// both the version parameter sent at start-up and the extra token added to card and cheque
// requests.
bool TRUDaTEFDCliSiTef::SuportaSubtotalizacao() {
  return !Owner().Identificacao.SoftwareHouse.empty() && Owner().OnComandaECFSubtotaliza &&
         !Owner().AutoEfetuarPagamento();
}

// Checks the required callbacks, assembles the parameter text, configures the library and then
// deals with pending transactions. A second call returns at once, and the driver is marked
// initialised only if all the steps before that succeed.
void TRUDaTEFDCliSiTef::Inicializar() {
  if (Inicializado()) return;
  // Both handlers are mandatory because the dialogue calls them without testing them first.
  if (!OnExibeMenu) throw ERUDaTEFDErro("Evento \"OnExibeMenu\" não programado");
  if (!OnObtemCampo) throw ERUDaTEFDErro("Evento \"OnObtemCampo\" não programado");
  api_.SetInicializada(true);
  // Finds a parameter by the name before '=', ignoring case. It returns a pointer into the vector,
  // which the next push_back may invalidate.
  auto acha = [&](const std::string& nome) -> std::string* {
    for (auto& p : ParametrosAdicionais)
      if (rtl::SameText(p.substr(0, p.find('=')), nome)) return &p;
    return nullptr;
  };
  // A positive port property wins over an entry already in the list; zero leaves the list as the
  // application gave it.
  if (PortaPinPad > 0) {
    if (auto p = acha("PortaPinPad"))
      *p = "PortaPinPad=" + std::to_string(PortaPinPad);
    else
      ParametrosAdicionais.push_back("PortaPinPad=" + std::to_string(PortaPinPad));
  }
  // Looked up after the port entry is handled, since adding that entry can move the vector's
  // elements and leave an earlier pointer dangling.
  auto cielo = acha("VersaoAutomacaoCielo");
  if ((!cielo || cielo->substr(cielo->find('=') + 1).empty()) && SuportaSubtotalizacao()) {
    std::string sh = Owner().Identificacao.SoftwareHouse;
    // The name must fill exactly eight characters before the "10", counted as characters and not
    // bytes. "LOJA" becomes "LOJA", four spaces and "10".
    sh = rtl::Utf8Copy(sh, 0, 8);
    while (rtl::Utf8Length(sh) < 8) sh += ' ';
    ParametrosAdicionais.push_back("VersaoAutomacaoCielo=" + sh + "10");
  }
  // Entries are joined as "[A=1;B=2]". When both CNPJ values are set, a second bracketed group
  // follows after ';', or stands alone if the first is empty.
  std::string texto;
  for (const auto& p : ParametrosAdicionais) texto += (texto.empty() ? "" : ";") + p;
  texto = rtl::Trim(texto);
  if (!texto.empty()) texto = "[" + texto + "]";
  if (!CNPJEstabelecimento.empty() && !CNPJSoftwareHouse.empty())
    texto += (texto.empty() ? "" : ";") + std::string("[ParmsClient=1=") + CNPJEstabelecimento + ";2=" +
             CNPJSoftwareHouse + "]";
  GravaLog("*** ConfiguraIntSiTefInterativoEx. EnderecoIP: " + EnderecoIP + " CodigoLoja: " + CodigoLoja +
           " NumeroTerminal: " + NumeroTerminal + " Resultado: 0" + " ParametrosAdicionais: " + texto);
  std::int32_t sts = api_.ConfiguraIntSiTefInterativo(EnderecoIP, CodigoLoja, NumeroTerminal, 0, texto);
  std::string erro = TRUDaTEFCliSiTefAPI::TraduzirErroInicializacao(sts);
  if (!erro.empty()) throw ERUDaTEFDErro(erro);
  GravaLog(Name() + " Inicializado CliSiTEF");
  // Pending transactions are dealt with once the library is configured but before the driver is
  // marked ready, so an exception here leaves it not initialised.
  VerificarTransacoesPendentesClass(true);
  MarcarInicializado(true);
}

void TRUDaTEFDCliSiTef::DesInicializar() {
  api_.SetInicializada(false);
  TRUDaTEFDClass::DesInicializar();
}

// There is no separate local program to start for this driver, so the request is refused with an
// error.
void TRUDaTEFDCliSiTef::AtivarGP() { throw ERUDaTEFDErro("CliSiTef não pode ser ativado localmente"); }

void TRUDaTEFDCliSiTef::ExigirRequisicaoIniciada() {
  if (!iniciouRequisicao_) throw ERUDaTEFDErro("Nenhuma Requisição Iniciada");
}

// Opens a request and returns the library's status; 10000 means that the dialogue must be
// continued with ContinuarRequisicaoSiTef. It also empties the previous response and writes the
// first lines of the new one.
std::int32_t TRUDaTEFDCliSiTef::IniciarRequisicaoSiTef(std::int32_t modalidade, const std::string& operacao,
                                                       std::string paramAdic, std::string doc, rtl::Decimal valor) {
  if (!api_.Inicializada()) throw ERUDaTEFDErro("CliSiTEF não inicializado");
  if (doc.empty()) doc = DocumentoFiscal();
  Req().SetDocumentoVinculado(doc);
  Req().SetValorTotal(valor);
  // Refuses a new request while a dialogue is running, for example one started from inside a
  // callback.
  if (AguardandoResposta()) throw ERUDaTEFDErro("Requisição anterior não concluida");
  // Added for card and cheque operations only, and not when the caller already put it in, so the
  // token is not sent twice.
  if (paramAdic.find("{TipoTratamento=4}") == std::string::npos && (operacao == "CRT" || operacao == "CHQ") &&
      SuportaSubtotalizacao())
    paramAdic += "{TipoTratamento=4}";
  iniciouRequisicao_ = true;
  const rtl::DateTime dh = DataHoraFiscal();
  const std::string data = rtl::FormatDateTime("yyyymmdd", dh), hora = rtl::FormatDateTime("hhnnss", dh);
  const std::string valorTexto = valorBr(valor);
  // The list of finalised documents covers a single request; clearing it lets a document number be
  // finalised again in a later one.
  documentosProcessados_.clear();
  paramAdicAtual_ = paramAdic;
  GravaLog("*** IniciaFuncaoSiTefInterativo. Modalidade: " + std::to_string(modalidade) + " Valor: " + valorTexto +
           " Documento: " + doc + " Data: " + data + " Hora: " + hora + " Operador: " + Operador +
           " Restricoes: " + paramAdic);
  std::int32_t sts = api_.IniciaFuncaoSiTefInterativo(modalidade, valorTexto, doc, data, hora, Operador, paramAdic);
  // Clearing must come before the 899 lines are written, or they would be lost with the old
  // response.
  Resp().Clear();
  CamposSigilosos.clear();
  int& seq = SequenciaRef();
  ++seq;
  if (doc.empty()) doc = std::to_string(seq);
  auto& c = Resp().Conteudo;
  // Operation, sequence, document and amount are kept with the response itself, so a copy saved
  // during the dialogue can be tied to its request.
  c.GravaInformacao(899, 100, operacao);
  c.GravaInformacao(899, 101, std::to_string(seq));
  c.GravaInformacao(899, 102, doc);
  c.GravaInformacao(899, 103, std::to_string(valor.scaled(2)));
  Resp().TipoGP = TRUDaTEFDTipo::gpCliSiTef;
  return sts;
}

// Finds the prepared answer for a field. The '=' is part of the search key, so field 51 does not
// match "517=..."; the first match wins, and an absent field gives an empty string.
std::string TRUDaTEFDCliSiTef::resposta(int tipoCampo) const {
  const std::string chave = std::to_string(tipoCampo) + "=";
  for (const auto& r : respostas_)
    if (r.compare(0, chave.size(), chave) == 0) return r.substr(chave.size());
  return {};
}

// Carries the dialogue through. Each pass sends the previous answer and a continue code, receives
// a command, acts on it and writes the next answer into the same buffer. It ends when the status
// is no longer 10000, then rebuilds the properties and returns that final status.
std::int32_t TRUDaTEFDCliSiTef::ContinuarRequisicaoSiTef() {
  TRUDaTEFD& o = Owner();
  std::string textoOperador, textoCliente, tituloMenu;
  iniciouRequisicao_ = true;
  // These flags describe the current dialogue alone; left over from an earlier one, they would
  // change what FinalizarTransacao sends.
  cancelamento_ = reimpressao_ = false;
  arqBackUp_.clear();
  std::string respostaTexto;
  bool respostaSigilosa = false;
  bool interromper = false, campo107 = false, desfazerAoFinal = false;
  SetAguardandoResposta(true);
  o.BloquearMouseTeclado(true);
  std::int32_t continua = 0;
  // One buffer serves both directions: it carries the answer in and the library's message out, so
  // it must be emptied and refilled before the next call.
  std::vector<char> buffer(TRUDaTEFCliSiTefAPI::kTamBuffer, 0);
  std::int32_t sts = 0;
  auto mostra = [&](Msg op, const std::string& texto, int tipoCampo) {
    return o.DoExibeMsg(op, texto, tipoCampo == 5005);
  };
  // The library leads the dialogue; a library that never ends it is stopped all the same.
  constexpr int kPassosMaximos = 100000;
  int passos = 0;
  try {
    do {
      // Counts calls to the library. Beyond the limit the transaction is undone before the error
      // is raised, and the catch block below releases the keyboard.
      if (++passos > kPassosMaximos) {
        FinalizarTransacao(false, o.Resp().DocumentoVinculado, "");
        throw ERUDaTEFDErro("O gerenciador padrão " + Name() + " não encerrou o diálogo");
      }
      GravaLog("ContinuaFuncaoSiTefInterativo, Chamando: Continua = " + std::to_string(continua) +
               " Buffer = " + (respostaSigilosa ? Ocultar(respostaTexto) : respostaTexto));
      std::int16_t proximoComando = 0, tamMin = 0, tamMax = 0;
      std::int32_t tipoCampo = 0;
      sts = api_.ContinuaFuncaoSiTefInterativo(proximoComando, tipoCampo, tamMin, tamMax, buffer.data(),
                                               TRUDaTEFCliSiTefAPI::kTamBuffer, continua);
      // The code returns to 0, meaning go on, after it has been sent, so a cancel or a step back
      // is not repeated by accident.
      continua = 0;
      // Stops at the first zero byte or at the end of the buffer, so a message without a
      // terminator is not read past its storage.
      std::size_t n = 0;
      while (n < buffer.size() && buffer[n]) ++n;
      const std::string mensagem = rtl::TrimRight(Cp1252ParaUtf8(std::string(buffer.data(), n)));
      respostaTexto.clear();
      respostaSigilosa = false;
      bool voltarMenu = false, digitado = true;
      // Decided before the log line below, so that the values of these fields are hidden there
      // too.
      const bool dadoDeCartao = proximoComando == 0 && campoDeCartao(tipoCampo);
      GravaLog("ContinuaFuncaoSiTefInterativo, Retornos: STS = " + std::to_string(sts) +
               " ProximoComando = " + std::to_string(proximoComando) + " TipoCampo = " + std::to_string(tipoCampo) +
               " Buffer = " + (dadoDeCartao ? Ocultar(mensagem) : mensagem) + " Tam.Min = " + std::to_string(tamMin) +
               " Tam.Max = " + std::to_string(tamMax));
      if (sts == 10000) {
        // Answers prepared by CHQ or CNC are looked up by field number. They become the starting
        // text given to the input handler, or the reply itself if the command asks for nothing.
        if (tipoCampo > 0) respostaTexto = resposta(tipoCampo);
        const std::string exib = exibicao(mensagem);
        // Asks the application for a value. The keyboard is freed for the entry and blocked again
        // afterwards; the handler may change the text, cancel through digitado or go back through
        // voltarMenu. Typed text is treated as sensitive, so the next log line hides it and the
        // field number is remembered.
        auto campo = [&](TRUDaTEFDCliSiTefOperacaoCampo op) {
          o.BloquearMouseTeclado(false);
          OnObtemCampo(mensagem, tamMin, tamMax, tipoCampo, op, respostaTexto, digitado, voltarMenu);
          respostaSigilosa = true;
          if (tipoCampo > 0) CamposSigilosos.insert(tipoCampo);
          o.BloquearMouseTeclado(true);
        };
        switch (proximoComando) {
          case 0:
            if (dadoDeCartao) CamposSigilosos.insert(tipoCampo);
            RespSiTef().GravaInformacao(tipoCampo, mensagem);
            // These fields trigger a copy of the response to disk, so what has been received so
            // far outlasts an interrupted dialogue. CopiarResposta removes the previous copy
            // first.
            if (tipoCampo == 1 || tipoCampo == 133 || tipoCampo == 952) {
              arqBackUp_ = CopiarResposta();
            } else if (tipoCampo == 15 || tipoCampo == 25 || tipoCampo == 29) {
              // For these fields the arrival is what counts, so the library's text is replaced by
              // a fixed mark that ConteudoToProperty can test.
              RespSiTef().GravaInformacao(tipoCampo, "True");
            } else if (tipoCampo >= 56 && tipoCampo <= 58) {
              // A reprint has nothing to confirm or undo, so FinalizarTransacao returns early when
              // this is set.
              reimpressao_ = true;
            } else if (tipoCampo == 107) {
              // From here on, messages sent with command 3 also give the application a chance to
              // interrupt, as command 52 does.
              campo107 = true;
            } else if (tipoCampo == 110) {
              // A cancellation is confirmed in FinalizarTransacao even when the caller asks for
              // the transaction to be undone.
              cancelamento_ = true;
            }
            break;
          case 1:
            textoOperador = exib;
            mostra(Msg::opmExibirMsgOperador, textoOperador, tipoCampo);
            break;
          case 2:
            textoCliente = exib;
            mostra(Msg::opmExibirMsgCliente, textoCliente, tipoCampo);
            break;
          case 3:
            textoOperador = textoCliente = exib;
            mostra(Msg::opmExibirMsgOperador, textoOperador, tipoCampo);
            mostra(Msg::opmExibirMsgCliente, textoCliente, tipoCampo);
            if (campo107) {
              interromper = false;
              if (o.OnAguardaResp) o.OnAguardaResp("52", 0, interromper);
              if (interromper) {
                continua = -1;
                // Sending -1 stops the dialogue, but the undo waits until the loop has ended,
                // because the library is still in the middle of its exchange.
                desfazerAoFinal = true;
              }
            }
            break;
          case 4: tituloMenu = mensagem; break;
          case 11:
            textoOperador.clear();
            o.DoExibeMsg(Msg::opmRemoverMsgOperador, "");
            break;
          case 12:
            textoCliente.clear();
            o.DoExibeMsg(Msg::opmRemoverMsgCliente, "");
            break;
          case 13:
            o.DoExibeMsg(Msg::opmRemoverMsgOperador, "");
            o.DoExibeMsg(Msg::opmRemoverMsgCliente, "");
            break;
          case 14: tituloMenu.clear(); break;
          case 20: {
            int r = o.DoExibeMsg(Msg::opmYesNo, mensagem.empty() ? "CONFIRMA ?" : mensagem);
            // The library expects "0" for yes and "1" for no; any result other than mrYes counts
            // as no.
            respostaTexto = r == mrYes ? "0" : "1";
            if (tipoCampo == 5013 && respostaTexto == "1") interromper = false;
            break;
          }
          case 21: {
            // Splits the list at ';'. Empty entries in the middle are kept so that the positions
            // match what the handler shows, and an empty one at the end is dropped: "1:A;2:B;"
            // gives two options.
            std::vector<std::string> opcoes;
            std::size_t i = 0;
            while (i <= mensagem.size()) {
              auto f = mensagem.find(';', i);
              std::string op = mensagem.substr(i, f == std::string::npos ? std::string::npos : f - i);
              if (!op.empty() || f != std::string::npos) opcoes.push_back(op);
              if (f == std::string::npos) break;
              i = f + 1;
            }
            if (!opcoes.empty() && opcoes.back().empty()) opcoes.pop_back();
            // Starts out of range, so a handler that sets nothing counts as a cancel.
            int item = -1;
            o.BloquearMouseTeclado(false);
            OnExibeMenu(tituloMenu, opcoes, item, voltarMenu);
            o.BloquearMouseTeclado(true);
            if (!voltarMenu) {
              if (item < 0 || item >= static_cast<int>(opcoes.size()))
                digitado = false;
              else
                respostaTexto = opcoes[static_cast<std::size_t>(item)].substr(
                    0, opcoes[static_cast<std::size_t>(item)].find(':'));
            }
            break;
          }
          case 22: o.DoExibeMsg(Msg::opmOK, mensagem.empty() ? "PRESSIONE <ENTER>" : mensagem); break;
          case 23:
            // Reset before the handler is asked, so an earlier interruption does not decide this
            // wait.
            interromper = false;
            if (o.OnAguardaResp) o.OnAguardaResp("23", 0, interromper);
            if (interromper) continua = -1;
            break;
          case 30:
            campo(TRUDaTEFDCliSiTefOperacaoCampo::tcString);
            // Text typed for this command is also stored in the response; the other input commands
            // only pass it on to the library.
            RespSiTef().GravaInformacao(tipoCampo, respostaTexto);
            break;
          case 31: campo(TRUDaTEFDCliSiTefOperacaoCampo::tcCMC7); break;
          case 34: {
            campo(TRUDaTEFDCliSiTefOperacaoCampo::tcDouble);
            bool ok = false;
            // The typed amount is read and written back with two decimals. Text that cannot be
            // read becomes zero rather than reaching the library as typed.
            rtl::Decimal v = LeValorDecimal(respostaTexto, ok);
            respostaTexto = valorBr(ok ? v : rtl::Decimal());
            break;
          }
          case 35: campo(TRUDaTEFDCliSiTefOperacaoCampo::tcBarCode); break;
          case 41: campo(TRUDaTEFDCliSiTefOperacaoCampo::tcStringMask); break;
          case 50: o.DoExibeQRCode(exib); break;
          case 51: o.DoExibeQRCode(""); break;
          case 52:
            interromper = false;
            if (o.OnAguardaResp) o.OnAguardaResp("52", 0, interromper);
            if (interromper) {
              continua = -1;
              // An interruption here also undoes the transaction after the loop, unlike command
              // 23, which just stops the dialogue.
              desfazerAoFinal = true;
            }
            break;
          default: break;
        }
      } else {
        GravaLog("*** ContinuaFuncaoSiTefInterativo, Finalizando: STS = " + std::to_string(sts));
      }
      // Going back takes priority over cancelling: 1 returns to the previous menu, -1 ends the
      // operation and 0 goes on.
      if (voltarMenu)
        continua = 1;
      else if (!digitado || interromper)
        continua = -1;
      // Messages on screen belong to the step being left, so both displays are cleared.
      if ((voltarMenu && sts == 10000) || !digitado) {
        o.DoExibeMsg(Msg::opmRemoverMsgOperador, "");
        o.DoExibeMsg(Msg::opmRemoverMsgCliente, "");
      }
      // The buffer is zeroed first and the copy stops one byte short of its size, so the answer
      // always ends in a zero byte and nothing of the last message remains behind it.
      std::fill(buffer.begin(), buffer.end(), 0);
      const std::string bytes = Utf8ParaCp1252(respostaTexto);
      std::memcpy(buffer.data(), bytes.data(), std::min(bytes.size(), buffer.size() - 1));
    } while (sts == 10000);
  } catch (...) {
    // A callback failed inside the dialogue: the keyboard is given back and the driver
    // is free for the next request.
    o.BloquearMouseTeclado(false);
    SetAguardandoResposta(false);
    throw;
  }
  // The copy on disk is needed only while the dialogue is open. An exception skips this line, and
  // the file stays.
  if (!arqBackUp_.empty()) ApagarArquivoSemErro(arqBackUp_);
  if (desfazerAoFinal) FinalizarTransacao(false, o.Resp().DocumentoVinculado, "");
  o.BloquearMouseTeclado(false);
  if (LogDebug) GravaLog(TextoSeguro(Resp().Conteudo));
  // Must run before returning, because the callers go on to read the receipt count and the other
  // properties that it computes.
  Resp().ConteudoToProperty();
  ultimoSTS_ = sts;
  SetAguardandoResposta(false);
  return sts;
}

// Tells the library whether the transaction stands and warns the operator when it does not.
// Prepared answers and the started flag are cleared even when nothing is sent, so they cannot leak
// into the next request.
void TRUDaTEFDCliSiTef::FinalizarTransacao(bool confirma, const std::string& doc, const std::string& paramAdic) {
  respostas_.clear();
  iniciouRequisicao_ = false;
  // A reprint, or a document already finalised in this request, stops here, so confirming and then
  // undoing the same document sends just the first decision.
  if (reimpressao_ || documentosProcessados_.find(doc + "|") != std::string::npos) return;
  documentosProcessados_ += doc + "|";
  rtl::DateTime dh;
  const rtl::DateTime agora = Owner().Relogio();
  // The date sent is the fiscal time if one was set, then the receipt's time if recent, then the
  // clock. With the clock on the 10th, a receipt from the 8th is used and one from the 6th is not.
  if (!dataHoraFiscal_.isNull()) {
    dh = dataHoraFiscal_;
    dataHoraFiscal_ = {};
  } else if (Resp().DataHoraTransacaoComprovante.toSerial() > agora.date.addDays(-3).serial()) {
    dh = Resp().DataHoraTransacaoComprovante;
  } else {
    dh = agora;
  }
  const std::string data = rtl::FormatDateTime("yyyymmdd", dh), hora = rtl::FormatDateTime("hhnnss", dh);
  const bool enviar = confirma || cancelamento_;
  GravaLog(std::string("*** FinalizaTransacaoSiTefInterativo. Confirma: ") + (enviar ? "SIM" : "NAO") +
           " Documento: " + doc + " Data: " + data + " Hora: " + hora);
  api_.FinalizaFuncaoSiTefInterativo(enviar ? 1 : 0, doc, data, hora, paramAdic);
  if (!enviar) {
    if (cancelamento_) {
      Owner().DoExibeMsg(Msg::opmOK, "Transação TEF efetuada.\r\nFavor reimprimir último Cupom.\r\n" + Resp().NSU +
                                         "\r\n(Para Cielo utilizar os 6 últimos dígitos.)");
    } else {
      // If the printer state cannot be read, it counts as 'O' and the short message is shown.
      // Other states add the request to hold back the receipt, as part of it may have been
      // printed.
      char e = 'O';
      try {
        e = Owner().EstadoECF();
      } catch (...) {
        e = 'O';
      }
      Owner().DoExibeMsg(Msg::opmOK, e == 'O' ? "Transação não efetuada." : "Transação não efetuada.\r\nFavor reter o Cupom");
    }
  }
}

// Shows the library's error text. Nothing appears when the status has no text or when
// ExibirErroRetorno is off.
void TRUDaTEFDCliSiTef::TratarErroRetorno(std::int32_t sts) {
  std::string t = TRUDaTEFCliSiTefAPI::TraduzirErroTransacao(sts);
  if (ExibirErroRetorno && !t.empty()) Owner().DoExibeMsg(Msg::opmOK, t);
}

// Keeps one backup file at a time. The old file is deleted and checked before a new one is made;
// if it is still there, the exception ends the dialogue through its catch block.
std::string TRUDaTEFDCliSiTef::CopiarResposta() {
  if (!rtl::Trim(arqBackUp_).empty() && ArquivoExiste(arqBackUp_)) {
    ApagarArquivoSemErro(arqBackUp_);
    if (ArquivoExiste(arqBackUp_))
      throw ERUDaTEFArquivo("Não foi possivel apagar o arquivo \"" + arqBackUp_ + "\" de backup!");
  }
  arqBackUp_.clear();
  return TRUDaTEFDClass::CopiarResposta();
}

// Prints the receipt of an operation that is not a sale payment. Without receipt lines it stops
// after setting the state.
void TRUDaTEFDCliSiTef::ProcessarResposta() {
  GravaLog(Name() + " ProcessarResposta: " + Req().Header());
  Owner().SetEstadoResp(TRUDaTEFDRespEstado::respProcessando);
  if (Resp().QtdLinhasComprovante <= 0) return;
  auto copia = std::make_unique<TRUDaTEFDRespCliSiTef>();
  // The pending list owns a copy, so clearing it afterwards leaves the current response intact for
  // the caller.
  copia->Assign(Resp());
  auto& pend = Owner().RespostasPendentes();
  pend.Add(std::move(copia));
  try {
    ImprimirRelatorio();
    if (Owner().OnDepoisConfirmarTransacoes) Owner().OnDepoisConfirmarTransacoes(pend);
  } catch (...) {
    // The list is emptied on failure as well; otherwise this response would still be there when
    // the next operation is processed.
    pend.Clear();
    throw;
  }
  pend.Clear();
}

// Hands the common payment routine an empty response of this driver's type to work with, along
// with the question shown on a print failure.
bool TRUDaTEFDCliSiTef::ProcessarRespostaPagamento(const std::string& indiceFPG_ECF, rtl::Decimal valor) {
  return ProcessarPagamentoDireto(indiceFPG_ECF, valor, std::make_unique<TRUDaTEFDRespCliSiTef>(),
                                  "Erro na impressão.\r\nDeseja tentar novamente ?", false);
}

// The common path of the operations: 0 means success, and any other final status has already been
// shown to the operator where a text exists. The dialogue runs only if the start returned 10000.
std::int32_t TRUDaTEFDCliSiTef::executa(std::int32_t modalidade, const std::string& operacao,
                                        const std::string& paramAdic, const std::string& documento, rtl::Decimal valor) {
  Req().Clear();
  Req().SetHeader(operacao);
  std::int32_t sts = IniciarRequisicaoSiTef(modalidade, operacao, paramAdic, documento, valor);
  if (sts == 10000) sts = ContinuarRequisicaoSiTef();
  if (sts != 0) TratarErroRetorno(sts);
  return sts;
}

void TRUDaTEFDCliSiTef::ATV() {
  if (executa(OperacaoATV, "ATV", "", "", rtl::Decimal()) == 0) ProcessarResposta();
}

bool TRUDaTEFDCliSiTef::ADM() {
  if (executa(OperacaoADM, "ADM", Restricoes, "", rtl::Decimal()) != 0) return false;
  ProcessarResposta();
  return true;
}

// A zero amount skips validation. The document falls back to the fiscal number and, if that is
// empty too, to the clock. True means that the library approved the payment; the result of
// processing the receipt is not passed on.
bool TRUDaTEFDCliSiTef::CRT(rtl::Decimal valor, const std::string& indice, const std::string& doc, int) {
  if (valor.raw() != 0) ValidarPagamento(valor);
  if (executa(OperacaoCRT, "CRT", Restricoes.empty() ? "[10]" : Restricoes, doc.empty() ? documentoFiscal_ : doc,
              valor) != 0)
    return false;
  ProcessarRespostaPagamento(indice, valor);
  return true;
}

bool TRUDaTEFDCliSiTef::CHQ(rtl::Decimal valor, const std::string& indice, const std::string& doc,
                            const std::string& cmc7, char tipoPessoa, const std::string& docPessoa,
                            const rtl::Date& dataCheque, const std::string& banco, const std::string& agencia,
                            const std::string& agenciaDC, const std::string& conta, const std::string& contaDC,
                            const std::string& cheque, const std::string& chequeDC, const std::string& compensacao) {
  if (!doc.empty() && valor.raw() != 0) ValidarPagamento(valor);
  // Cheque data is loaded as prepared answers keyed by field number, so the dialogue can offer
  // them when the library asks. Old answers are dropped first, since the first match for a field
  // wins.
  respostas_.clear();
  respostas_.push_back(std::string("501=") + (tipoPessoa == 'J' ? "1" : "0"));
  if (!rtl::Trim(docPessoa).empty()) respostas_.push_back("502=" + digitos(rtl::Trim(docPessoa)));
  if (!dataCheque.isNull()) respostas_.push_back("506=" + inf::DeData(dataCheque));
  // With a magnetic code, the answer is "1:" and the code. Without it, "0:" is followed by
  // fixed-width parts of 3, 3, 4, 1, 10, 1, 6 and 1 digits, 29 in all; clearing code "18" and bank
  // "1" start it as "018001".
  if (!cmc7.empty())
    respostas_.push_back("517=1:" + cmc7);
  else
    respostas_.push_back("517=0:" + zerosEsquerda(compensacao, 3) + zerosEsquerda(banco, 3) +
                         zerosEsquerda(agencia, 4) + zerosEsquerda(agenciaDC, 1) + zerosEsquerda(conta, 10) +
                         zerosEsquerda(contaDC, 1) + zerosEsquerda(cheque, 6) + zerosEsquerda(chequeDC, 1));
  if (executa(OperacaoCHQ, "CHQ", Restricoes.empty() ? "[15;25]" : Restricoes, doc.empty() ? documentoFiscal_ : doc,
              valor) != 0)
    return false;
  ProcessarRespostaPagamento(indice, valor);
  return true;
}

// Cancels an earlier transaction by preparing its amount, date and NSU as answers. The amount goes
// under both 146 and 147, so it is found whichever of them the library asks for.
bool TRUDaTEFDCliSiTef::CNC(const std::string& rede, const std::string& nsu, const rtl::DateTime& dh, rtl::Decimal valor,
                            const std::string&) {
  respostas_.clear();
  const std::string v = valor.edit(2);
  respostas_.push_back("146=" + v);
  respostas_.push_back("147=" + v);
  respostas_.push_back("515=" + inf::DeData(dh.date));
  respostas_.push_back("516=" + nsu);
  if (executa(OperacaoCNC, "CNC", Restricoes.empty() ? "[10]" : Restricoes, "", valor) != 0) return false;
  ProcessarResposta();
  return true;
}

bool TRUDaTEFDCliSiTef::PRE(rtl::Decimal valor, const std::string&, int) {
  if (executa(OperacaoPRE, "PRE", Restricoes, "", valor) != 0) return false;
  ProcessarResposta();
  return true;
}

// The finalisation text is passed on as the additional parameter; network and NSU are not used, as
// the library identifies the transaction by document, date and time.
void TRUDaTEFDCliSiTef::CNF(const std::string&, const std::string&, const std::string& finalizacao,
                            const std::string& doc) {
  FinalizarTransacao(true, doc, finalizacao);
}

void TRUDaTEFDCliSiTef::NCN(const std::string&, const std::string&, const std::string& finalizacao, rtl::Decimal,
                            const std::string& doc) {
  FinalizarTransacao(false, doc, finalizacao);
}

// "F" asks for type 1, "J" for type 2 and anything else for type 3. An empty reply is reported as
// false.
bool TRUDaTEFDCliSiTef::CDP(const std::string& entidade, std::string& resposta) {
  int tipo = entidade == "F" ? 1 : entidade == "J" ? 2 : 3;
  resposta = api_.ObtemDadoPinPadDiretoEx(tipo, PinPadChaveAcesso, PinPadIdentificador);
  return !resposta.empty();
}

// Throws only when the status is not zero and has a text; a failure without a text passes
// silently.
void TRUDaTEFDCliSiTef::ExibirMensagemPinPad(const std::string& msg) {
  std::int32_t sts = DefineMensagemPermanentePinPad(msg);
  std::string t = TRUDaTEFCliSiTefAPI::TraduzirErroTransacao(sts);
  if (sts != 0 && !t.empty()) throw ERUDaTEFDErro(t);
}

std::int32_t TRUDaTEFDCliSiTef::DefineMensagemPermanentePinPad(const std::string& m) {
  return api_.DefineMensagemPermanentePinPad(m);
}
std::int32_t TRUDaTEFDCliSiTef::ObtemQuantidadeTransacoesPendentes(const rtl::Date& d, const std::string& cupom) {
  return api_.ObtemQuantidadeTransacoesPendentes(d, cupom);
}
std::int32_t TRUDaTEFDCliSiTef::EnviaRecebeSiTefDireto(std::int16_t rede, std::int16_t funcao, std::int16_t offset,
                                                       const std::string& tx, std::string& rx, std::int16_t& cod,
                                                       std::int16_t tempo, const std::string& cupom, bool confirmar) {
  GravaLog("EnviaRecebeSiTefDireto -> Rede:" + std::to_string(rede) + ", Funcao:" + std::to_string(funcao) +
               ", OffSetCartao:" + std::to_string(offset) + ", DadosTX:" + tx + ", TimeOut" + std::to_string(tempo) +
               " Cupom:" + cupom + ", " + (confirmar ? "Confirmar" : "NAO Confirmar"),
           true);
  return api_.EnviaRecebeSiTefDireto(rede, funcao, offset, tx, rx, cod, tempo, cupom, confirmar, Operador);
}
std::int32_t TRUDaTEFDCliSiTef::ValidaCampoCodigoEmBarras(const std::string& dados, std::int16_t& tipo) {
  GravaLog("ValidaCampoCodigoEmBarras -> Dados:" + dados, true);
  return api_.ValidaCampoCodigoEmBarras(dados, tipo);
}
bool TRUDaTEFDCliSiTef::VerificaPresencaPinPad() {
  GravaLog("VerificaPresencaPinpad", true);
  return api_.VerificaPresencaPinPad();
}
std::string TRUDaTEFDCliSiTef::ObtemDadoPinPadDiretoEx(int tipo, const std::string& chave, const std::string& id) {
  return api_.ObtemDadoPinPadDiretoEx(tipo, chave, id);
}

}  // namespace tef
