/*
 * Builds TEF requests, turns TEF responses into typed fields, totals the pending responses and
 * keeps "code=value" parameters. Requests and responses both rest on Conteudo, a list of lines
 * keyed by an identification and a sequence number. Request setters write straight to those lines;
 * a response goes the other way, with ConteudoToProperty walking the lines and passing those it
 * does not know to ProcessarTipoInterno. Lines under identification 899 carry the program's own
 * data, so values set on a driver response can be read back from the same content.
 */
#include "tef/RUDaTEFResp.h"

#include <algorithm>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace tef {

namespace inf = informacao;

// --- request -----------------------------------------------------------------------

void TRUDaTEFDReq::Clear() {
  Conteudo.Clear();
  header_.clear();
  documentoVinculado_.clear();
  id_ = 0;
  valorTotal_ = rtl::Decimal();
  tipoPessoa_ = 'F';
}

void TRUDaTEFDReq::SetHeader(const std::string& v) {
  header_ = v;
  Conteudo.GravaInformacao(0, 0, v);
}
void TRUDaTEFDReq::SetID(int v) {
  id_ = v;
  Conteudo.GravaInformacao(1, 0, inf::DeInteiro(v));
}
void TRUDaTEFDReq::SetDocumentoVinculado(const std::string& v) {
  std::string d;
  // Keeps the digits alone, so "12.345-A" is stored and sent as "12345"; text without digits
  // becomes an empty value.
  for (char c : v)
    if (c >= '0' && c <= '9') d += c;
  documentoVinculado_ = d;
  Conteudo.GravaInformacao(2, 0, d);
}
void TRUDaTEFDReq::SetValorTotal(rtl::Decimal v) {
  valorTotal_ = v;
  Conteudo.GravaInformacao(3, 0, inf::DeValor(v));
}
void TRUDaTEFDReq::SetMoeda(int v) { Conteudo.GravaInformacao(4, 0, std::to_string(v)); }
void TRUDaTEFDReq::SetCMC7(const std::string& v) { Conteudo.GravaInformacao(5, 0, v); }
void TRUDaTEFDReq::SetTipoPessoa(char v) {
  tipoPessoa_ = v;
  Conteudo.GravaInformacao(6, 0, std::string(1, v));
}
void TRUDaTEFDReq::SetDocumentoPessoa(const std::string& v) { Conteudo.GravaInformacao(7, 0, v); }
void TRUDaTEFDReq::SetDataCheque(const rtl::Date& v) { Conteudo.GravaInformacao(8, 0, inf::DeData(v)); }
// Identification 9 is passed over because it carries the status, which ConteudoToProperty reads
// from a response.
void TRUDaTEFDReq::SetRede(const std::string& v) { Conteudo.GravaInformacao(10, 0, v); }
void TRUDaTEFDReq::SetNSU(const std::string& v) { Conteudo.GravaInformacao(12, 0, rtl::Trim(v)); }
void TRUDaTEFDReq::SetCodigoAutorizacaoTransacao(const std::string& v) {
  Conteudo.GravaInformacao(13, 0, rtl::Trim(v));
}
// One moment becomes two lines, the date in 22 and the time in 23. The null flag goes along with
// the time so that a missing moment can be told from midnight.
void TRUDaTEFDReq::SetDataHoraTransacaoComprovante(const rtl::DateTime& v) {
  Conteudo.GravaInformacao(22, 0, inf::DeData(v.date));
  Conteudo.GravaInformacao(23, 0, inf::DeHora(v.time, v.isNull()));
}
void TRUDaTEFDReq::SetFinalizacao(const std::string& v) { Conteudo.GravaInformacao(27, 0, v); }

// --- response ----------------------------------------------------------------------

rtl::Date TRUDaTEFResp::Hoje() { return rtl::Date::today(); }

void TRUDaTEFResp::SetArqBackup(const std::string& v) { arqBackup_ = rtl::Trim(v); }

// Resets each field by hand, so a new field has to be added here and in Assign. LeArquivo depends
// on this: parsing only sets fields whose lines are present, and a forgotten one would keep the
// value of the previous response.
void TRUDaTEFResp::Clear() {
  Conteudo.Clear();
  Header.clear();
  ID = 0;
  DocumentoVinculado.clear();
  ValorTotal = rtl::Decimal();
  Moeda = 0;
  CMC7.clear();
  TipoPessoa = ' ';
  DocumentoPessoa.clear();
  DataCheque = {};
  StatusTransacao.clear();
  Rede.clear();
  BIN.clear();
  TipoTransacao = 0;
  NSU.clear();
  CodigoAutorizacaoTransacao.clear();
  NumeroLoteTransacao = 0;
  DataHoraTransacaoHost = {};
  DataHoraTransacaoLocal = {};
  TipoParcelamento = 0;
  QtdParcelas = 0;
  Parcelas.clear();
  DataHoraTransacaoComprovante = {};
  DataPreDatado = {};
  NSUTransacaoCancelada.clear();
  DataHoraTransacaoCancelada = {};
  Finalizacao.clear();
  QtdLinhasComprovante = 0;
  ImagemComprovante1aVia.clear();
  ImagemComprovante2aVia.clear();
  TextoEspecialOperador.clear();
  TextoEspecialCliente.clear();
  Autenticacao.clear();
  Banco.clear();
  Agencia.clear();
  AgenciaDC.clear();
  Conta.clear();
  ContaDC.clear();
  Cheque.clear();
  ChequeDC.clear();
  NomeAdministradora.clear();
  Instituicao.clear();
  CodigoBandeiraPadrao.clear();
  NFCeSAT.Clear();
  Trailer.clear();
  CNFEnviado = false;
  IdPagamento = IdRespostaFiscal = 0;
  SerialPOS.clear();
  Estabelecimento.clear();
  Debito = Credito = false;
  TipoOperacao = TRUDaTEFRespTipoOperacao::opOutras;
  ParceladoPor = TRUDaTEFRespParceladoPor::parcNenhum;
  Confirmar = Sucesso = false;
  ValorOriginal = Saque = Desconto = TaxaServico = ValorRecargaCelular = ValorEntradaCDC = rtl::Decimal();
  CodigoOperadoraCelular.clear();
  NomeOperadoraCelular.clear();
  NumeroRecargaCelular.clear();
  ModalidadePagto.clear();
  ModalidadePagtoDescrita.clear();
  ModalidadePagtoExtenso.clear();
  CodigoRedeAutorizada.clear();
  QRCode.clear();
  IdCarteiraDigital.clear();
  NomeCarteiraDigital.clear();
  CodigoPSP.clear();
  NSU_TEF.clear();
  DataVencimento = {};
  DataEntradaCDC = {};
  Voucher = Digitado = false;
  CorrespBancarios.Clear();
  // The backup name goes too, so after LeArquivo it has to be set again.
  arqBackup_.clear();
  ArqRespPendente.clear();
  ViaClienteReduzida = false;
}

void TRUDaTEFResp::Assign(const TRUDaTEFResp& o) {
  if (&o == this) return;
  Conteudo.Assign(o.Conteudo);
  Header = o.Header;
  ID = o.ID;
  DocumentoVinculado = o.DocumentoVinculado;
  ValorTotal = o.ValorTotal;
  Moeda = o.Moeda;
  CMC7 = o.CMC7;
  TipoPessoa = o.TipoPessoa;
  DocumentoPessoa = o.DocumentoPessoa;
  DataCheque = o.DataCheque;
  StatusTransacao = o.StatusTransacao;
  Rede = o.Rede;
  BIN = o.BIN;
  TipoTransacao = o.TipoTransacao;
  NSU = o.NSU;
  CodigoAutorizacaoTransacao = o.CodigoAutorizacaoTransacao;
  NumeroLoteTransacao = o.NumeroLoteTransacao;
  DataHoraTransacaoHost = o.DataHoraTransacaoHost;
  DataHoraTransacaoLocal = o.DataHoraTransacaoLocal;
  TipoParcelamento = o.TipoParcelamento;
  QtdParcelas = o.QtdParcelas;
  Parcelas = o.Parcelas;
  DataHoraTransacaoComprovante = o.DataHoraTransacaoComprovante;
  DataPreDatado = o.DataPreDatado;
  NSUTransacaoCancelada = o.NSUTransacaoCancelada;
  DataHoraTransacaoCancelada = o.DataHoraTransacaoCancelada;
  Finalizacao = o.Finalizacao;
  QtdLinhasComprovante = o.QtdLinhasComprovante;
  ImagemComprovante1aVia = o.ImagemComprovante1aVia;
  ImagemComprovante2aVia = o.ImagemComprovante2aVia;
  TextoEspecialOperador = o.TextoEspecialOperador;
  TextoEspecialCliente = o.TextoEspecialCliente;
  Autenticacao = o.Autenticacao;
  Banco = o.Banco;
  Agencia = o.Agencia;
  AgenciaDC = o.AgenciaDC;
  Conta = o.Conta;
  ContaDC = o.ContaDC;
  Cheque = o.Cheque;
  ChequeDC = o.ChequeDC;
  NomeAdministradora = o.NomeAdministradora;
  Instituicao = o.Instituicao;
  CodigoBandeiraPadrao = o.CodigoBandeiraPadrao;
  NFCeSAT = o.NFCeSAT;
  Trailer = o.Trailer;
  CNFEnviado = o.CNFEnviado;
  IdPagamento = o.IdPagamento;
  IdRespostaFiscal = o.IdRespostaFiscal;
  SerialPOS = o.SerialPOS;
  Estabelecimento = o.Estabelecimento;
  Debito = o.Debito;
  Credito = o.Credito;
  TipoOperacao = o.TipoOperacao;
  ParceladoPor = o.ParceladoPor;
  Confirmar = o.Confirmar;
  Sucesso = o.Sucesso;
  ValorOriginal = o.ValorOriginal;
  Saque = o.Saque;
  Desconto = o.Desconto;
  TaxaServico = o.TaxaServico;
  ValorRecargaCelular = o.ValorRecargaCelular;
  ValorEntradaCDC = o.ValorEntradaCDC;
  CodigoOperadoraCelular = o.CodigoOperadoraCelular;
  NomeOperadoraCelular = o.NomeOperadoraCelular;
  NumeroRecargaCelular = o.NumeroRecargaCelular;
  ModalidadePagto = o.ModalidadePagto;
  ModalidadePagtoDescrita = o.ModalidadePagtoDescrita;
  ModalidadePagtoExtenso = o.ModalidadePagtoExtenso;
  CodigoRedeAutorizada = o.CodigoRedeAutorizada;
  QRCode = o.QRCode;
  IdCarteiraDigital = o.IdCarteiraDigital;
  NomeCarteiraDigital = o.NomeCarteiraDigital;
  CodigoPSP = o.CodigoPSP;
  NSU_TEF = o.NSU_TEF;
  DataVencimento = o.DataVencimento;
  DataEntradaCDC = o.DataEntradaCDC;
  Voucher = o.Voucher;
  Digitado = o.Digitado;
  CorrespBancarios = o.CorrespBancarios;
  arqBackup_ = o.arqBackup_;
  ArqRespPendente = o.ArqRespPendente;
  ViaClienteReduzida = o.ViaClienteReduzida;
  // Runs last, over the copied lines, so that values derived from them match the content. Fields
  // that have no line, such as Voucher, keep the value copied above.
  ConteudoToProperty();
}

void TRUDaTEFResp::ProcessarTipoInterno(const TRUDaTEFLinha& l) {
  // Any other identification is dropped here without an error, so unknown lines do no harm.
  if (l.Identificacao != 899) return;
  const std::string& v = l.Informacao;
  switch (l.Sequencia) {
    // Accepts "S" or "s"; anything else, including an empty value, counts as not sent.
    case 1: CNFEnviado = rtl::UpperCase(v) == "S"; break;
    case 100: Header = v; break;
    case 101: ID = static_cast<int>(inf::ParaInteiro(v)); break;
    case 102: DocumentoVinculado = v; break;
    case 103: ValorTotal = ValorTotal + inf::ParaValor(v); break;
    case 104: Rede = v; break;
    case 500: IdPagamento = static_cast<int>(inf::ParaInteiro(v)); break;
    case 501: IdRespostaFiscal = static_cast<int>(inf::ParaInteiro(v)); break;
    case 502: SerialPOS = v; break;
    case 503: Estabelecimento = v; break;
    default: break;
  }
}

// Rejects an approved response in which one of these amounts or an instalment is negative. A
// response that was not approved passes unchecked.
bool TRUDaTEFResp::ValoresDeAprovacaoValidos() const {
  if (!TransacaoAprovada()) return true;
  for (const rtl::Decimal& v : {ValorTotal, ValorOriginal, Saque, Desconto, TaxaServico})
    if (v.isNegative()) return false;
  for (const auto& p : Parcelas)
    if (p.Valor.isNegative()) return false;
  return true;
}

// Keeps a count taken from the response between 0 and the number of lines present, with 999 as the
// ceiling. A stated 5000 in a content of 40 lines becomes 40, and -3 becomes 0, so the loops that
// use it stay bounded.
int TRUDaTEFResp::ContagemLimitada(int contagem) const {
  return std::clamp(contagem, 0, std::min(Conteudo.Count(), 999));
}

void TRUDaTEFResp::LeArquivo(const std::string& nomeArquivo) {
  // Clearing comes first because the parse does not reset every field; the lines must then be
  // loaded before the fields can be filled from them.
  Clear();
  Conteudo.LeArquivo(nomeArquivo);
  ConteudoToProperty();
}

// --- driver response ------------------------------------------------------------------

void TRUDaTEFDResp::SetOrdemPagamento(int v) {
  ordemPagamento_ = v;
  Conteudo.GravaInformacao(899, 3, std::to_string(v));
}
void TRUDaTEFDResp::SetIndiceFPG_ECF(const std::string& v) {
  indiceFPG_ECF_ = v;
  Conteudo.GravaInformacao(899, 2, v);
}
void TRUDaTEFDResp::SetCNFEnviado(bool v) {
  CNFEnviado = v;
  // Uses the same "S" that the base ProcessarTipoInterno tests for in sequence 1.
  Conteudo.GravaInformacao(899, 1, v ? "S" : "N");
}

void TRUDaTEFDResp::Assign(const TRUDaTEFResp& o) {
  // These are copied before the base call because that call ends by parsing the lines, where 899-2
  // and 899-3 may set two of them again. If the source is not a driver response, the cast gives
  // null and nothing is copied here.
  if (auto d = dynamic_cast<const TRUDaTEFDResp*>(&o)) {
    TipoGP = d->TipoGP;
    ordemPagamento_ = d->ordemPagamento_;
    indiceFPG_ECF_ = d->indiceFPG_ECF_;
  }
  TRUDaTEFResp::Assign(o);
}

void TRUDaTEFDResp::ProcessarTipoInterno(const TRUDaTEFLinha& l) {
  // Takes sequences 2 and 3 for itself and leaves the rest to the base class, which would ignore
  // these two.
  if (l.Identificacao == 899 && l.Sequencia == 2) {
    indiceFPG_ECF_ = l.Informacao;
  } else if (l.Identificacao == 899 && l.Sequencia == 3) {
    ordemPagamento_ = static_cast<int>(inf::ParaInteiro(l.Informacao));
  } else {
    TRUDaTEFResp::ProcessarTipoInterno(l);
  }
}

void TRUDaTEFDResp::Clear() {
  // The base resets the shared fields and the content; TipoGP is left as it was.
  TRUDaTEFResp::Clear();
  indiceFPG_ECF_.clear();
  ordemPagamento_ = 0;
}

// --- file-exchange response -----------------------------------------------------------

bool TRUDaTEFDRespTXT::TransacaoAprovada() const {
  std::string s = rtl::Trim(StatusTransacao);
  // Compares as a number, so "0" and "00" are both approved. The default of -1 keeps an empty or
  // non-numeric status from passing as zero; "P1" is the one text accepted, in either case.
  if (rtl::StrToInt64Def(s, -1) == 0) return true;
  return rtl::SameText(s, "P1");
}

namespace {
// Strips at most one quote from each end, each on its own. The second emptiness test matters for a
// value that is a single quote, which is already empty by then.
std::string semAspas(std::string v) {
  if (!v.empty() && v.front() == '"') v.erase(0, 1);
  if (!v.empty() && v.back() == '"') v.pop_back();
  return v;
}
}  // namespace

void TRUDaTEFDRespTXT::ConteudoToProperty() {
  DataHoraTransacaoComprovante = {};
  // Receipt lines are appended below, so without this a second parse, such as the one at the end
  // of Assign, would double them.
  ImagemComprovante1aVia.clear();
  ImagemComprovante2aVia.clear();
  const rtl::Date hoje = Hoje();
  bool temParcelas = false;
  // Date and time come in separate lines, in whatever order, so they wait in locals and are joined
  // after the loop.
  rtl::Date dataComprovante;
  rtl::Time horaComprovante;
  bool temHora = false;
  auto inteiro = [](const std::string& v) { return static_cast<int>(inf::ParaInteiro(v)); };

  for (int i = 0; i < Conteudo.Count(); ++i) {
    TRUDaTEFLinha l = Conteudo.GetLinha(i);
    const std::string& v = l.Informacao;
    const int s = l.Sequencia;
    switch (l.Identificacao) {
      case 0: Header = v; break;
      case 1: ID = inteiro(v); break;
      case 2: DocumentoVinculado = v; break;
      case 3: ValorTotal = inf::ParaValor(v); break;
      case 4: Moeda = inteiro(v); break;
      case 5: CMC7 = v; break;
      // Indexing is guarded because the line may be empty; the blank matches what Clear sets.
      case 6: TipoPessoa = v.empty() ? ' ' : v[0]; break;
      case 7: DocumentoPessoa = v; break;
      case 8: DataCheque = inf::ParaData(v, hoje); break;
      case 9: StatusTransacao = v; break;
      case 10:
        if (s == 0) Rede = v;
        else if (s == 1) NFCeSAT.CNPJCredenciadora = v;
        else if (s == 4) BIN = v;
        else if (s == 5) NFCeSAT.UltimosQuatroDigitos = v;
        break;
      case 11: TipoTransacao = inteiro(v); break;
      case 12: NSU = v; break;
      case 13: CodigoAutorizacaoTransacao = v; break;
      case 14: NumeroLoteTransacao = inf::ParaInteiro(v); break;
      case 15: DataHoraTransacaoHost = inf::ParaTimeStamp(v, hoje.year); break;
      case 16: DataHoraTransacaoLocal = inf::ParaTimeStamp(v, hoje.year); break;
      case 17: {
        TipoParcelamento = inteiro(v);
        // Parsed again with -1 as the default, so that blank or unreadable text ends as parcNenhum
        // and is not mistaken for 0, which means parcLoja.
        std::int64_t n = rtl::StrToInt64Def(rtl::Trim(v), -1);
        ParceladoPor = n == 0   ? TRUDaTEFRespParceladoPor::parcLoja
                       : n == 1 ? TRUDaTEFRespParceladoPor::parcADM
                                : TRUDaTEFRespParceladoPor::parcNenhum;
        break;
      }
      case 18: QtdParcelas = inteiro(v); break;
      case 19: temParcelas = true; break;
      case 22: dataComprovante = inf::ParaData(v, hoje); break;
      case 23: temHora = inf::ParaHora(v, horaComprovante); break;
      case 24: DataPreDatado = inf::ParaData(v, hoje); break;
      case 25: NSUTransacaoCancelada = v; break;
      case 26: DataHoraTransacaoCancelada = inf::ParaTimeStamp(v, hoje.year); break;
      case 27: Finalizacao = v; break;
      case 28: QtdLinhasComprovante = inteiro(v); break;
      // Named here so that they do not reach the default branch.
      case 20: case 21: case 29: break;  // read below
      case 30: TextoEspecialOperador = v; break;
      case 31: TextoEspecialCliente = v; break;
      case 32: Autenticacao = v; break;
      case 33: Banco = v; break;
      case 34: Agencia = v; break;
      case 35: AgenciaDC = v; break;
      case 36: Conta = v; break;
      case 37: ContaDC = v; break;
      case 38: Cheque = v; break;
      case 39: ChequeDC = v; break;
      case 40: NomeAdministradora = v; break;
      case 131: Instituicao = v; break;
      case 132: CodigoBandeiraPadrao = v; break;
      case 136: BIN = v; break;
      case 300:
        if (s == 1) NFCeSAT.DataExpiracao = v;
        else if (s == 2) NFCeSAT.DonoCartao = v;
        break;
      case 565:
        if (s == 10) {
          // Characters 3 and 4 hold the length and the document starts at the fifth: "0005ABCDEFG"
          // gives a length of 5 and the document "ABCDE". A missing or unreadable length counts as
          // 2.
          int n = static_cast<int>(rtl::StrToInt64Def(v.size() >= 4 ? v.substr(2, 2) : std::string(), 2));
          // A negative length would become a huge one when cast to size_t and take the whole rest
          // of the text.
          if (n < 0) n = 2;
          DocumentoPessoa = v.size() > 4 ? v.substr(4, static_cast<std::size_t>(n)) : std::string();
        } else {
          ProcessarTipoInterno(l);
        }
        break;
      case 600: NFCeSAT.CNPJCredenciadora = v; break;
      case 601: NFCeSAT.Bandeira = v; break;
      case 602: NFCeSAT.Autorizacao = v; break;
      case 603: NFCeSAT.CodCredenciadora = v; break;
      case 999: Trailer = v; break;
      default: ProcessarTipoInterno(l); break;
    }
  }
  // Both counts are limited before they drive the loops below.
  QtdLinhasComprovante = ContagemLimitada(QtdLinhasComprovante);
  QtdParcelas = ContagemLimitada(QtdParcelas);
  if (!dataComprovante.isNull()) DataHoraTransacaoComprovante.date = dataComprovante;
  // A time without a date is discarded, leaving the receipt moment null.
  if (temHora && !dataComprovante.isNull()) DataHoraTransacaoComprovante.time = horaComprovante;

  if (QtdLinhasComprovante > 0) {
    for (int n = 1; n <= QtdLinhasComprovante; ++n) ImagemComprovante1aVia.push_back(semAspas(LeInformacao(29, n)));
    for (int n = QtdLinhasComprovante + 1; Conteudo.AchaLinha(29, n) >= 0; ++n)
      ImagemComprovante2aVia.push_back(semAspas(rtl::Trim(LeInformacao(29, n))));
    // With no lines beyond the count, both copies carry the same text.
    if (ImagemComprovante2aVia.empty()) ImagemComprovante2aVia = ImagemComprovante1aVia;
  }
  // Follows the limited count, so a response without a receipt is not marked for confirmation.
  Confirmar = QtdLinhasComprovante > 0;
  // Compares the exact text "0", unlike TransacaoAprovada, which also accepts "00" and "P1".
  Sucesso = StatusTransacao == "0";

  Parcelas.clear();
  if (temParcelas)
    for (int n = 1; n <= QtdParcelas; ++n)
      Parcelas.push_back({inf::ParaData(LeInformacao(19, n), hoje), inf::ParaValor(LeInformacao(20, n)),
                          LeInformacao(21, n)});

  const int t = TipoTransacao;
  // Debit or credit and the kind of operation are set separately: type 22 is debit and
  // opParcelado, type 11 is credit and opParcelado, and type 30 is neither, with opOutras.
  Debito = (t >= 20 && t <= 25) || t == 40;
  Credito = t >= 10 && t <= 12;
  if (t == 10 || t == 20 || t == 23) {
    TipoOperacao = TRUDaTEFRespTipoOperacao::opAvista;
  } else if (t == 11 || t == 12 || t == 22) {
    TipoOperacao = TRUDaTEFRespTipoOperacao::opParcelado;
  } else if (t == 21 || t == 24 || t == 25) {
    TipoOperacao = TRUDaTEFRespTipoOperacao::opPreDatado;
    DataPreDatado = inf::ParaData(LeInformacao(24, 0), hoje);
  } else if (t == 40) {
    TipoOperacao = TRUDaTEFRespTipoOperacao::opParcelado;
    ParceladoPor = TRUDaTEFRespParceladoPor::parcADM;
  } else {
    TipoOperacao = TRUDaTEFRespTipoOperacao::opOutras;
  }
}

// --- pending list ----------------------------------------------------------------------

rtl::Decimal TRUDaTEFDRespostasPendentes::TotalPago() const {
  rtl::Decimal s;
  // Cash handed back to the customer is not payment: a total of 100.00 with a Saque of 20.00
  // counts as 80.00. Rounding happens once, after the sum, and sends an exact half to the even
  // cent, so 0.125 becomes 0.12.
  for (const auto& r : itens_) s = s + (r->ValorTotal - r->Saque);
  return s.round(2, rtl::Rounding::HalfEven);
}

rtl::Decimal TRUDaTEFDRespostasPendentes::TotalDesconto() const {
  rtl::Decimal s;
  for (const auto& r : itens_) s = s + r->Desconto;
  // Returns the sum with its sign reversed: discounts of 2.00 and 3.00 give -5.00.
  return rtl::Decimal() - s.round(2, rtl::Rounding::HalfEven);
}

rtl::Decimal TRUDaTEFDRespostasPendentes::SaldoRestante() const {
  rtl::Decimal s;
  // Counts only responses whose OrdemPagamento is still 0. Discount is added because it also
  // lowers the debt: with 100.00 to pay and one response of 60.00, Saque 10.00 and Desconto 5.00,
  // the balance is 100.00 - 55.00 = 45.00.
  for (const auto& r : itens_)
    if (r->OrdemPagamento() == 0) s = s + (r->ValorTotal - r->Saque + r->Desconto);
  return (SaldoAPagar - s.round(2, rtl::Rounding::HalfEven)).round(2, rtl::Rounding::HalfEven);
}

// --- parameters -------------------------------------------------------------------------

std::string TRUDaTEFParametros::ValueInfo(std::uint16_t codigo) const {
  // The "=" belongs to the prefix, so code 1 does not match a line starting with "10=". The first
  // match wins, and a missing code gives the same empty text as an empty value.
  std::string nome = std::to_string(codigo) + "=";
  for (const auto& l : Linhas)
    if (l.compare(0, nome.size(), nome) == 0) return l.substr(nome.size());
  return {};
}

void TRUDaTEFParametros::SetValueInfo(std::uint16_t codigo, const std::string& valor) {
  std::string nome = std::to_string(codigo) + "=";
  for (auto& l : Linhas)
    if (l.compare(0, nome.size(), nome) == 0) {
      // Replaces the line where it stands, which keeps the order and avoids a second entry for the
      // code; an unknown code is appended at the end.
      l = nome + valor;
      return;
    }
  Linhas.push_back(nome + valor);
}

}  // namespace tef
