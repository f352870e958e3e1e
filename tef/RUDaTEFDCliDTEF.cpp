/*
 * Runs card, check and administrative operations by calling the functions of the CliDTEF library
 * instead of exchanging request and response files. Inicializar loads those functions into a
 * table. CRT, CHQ and ADM then go through executarTransacao, which calls the library and reads the
 * receipt file named by the control number. For a payment it builds a keyed response from the
 * receipt and two logs, registers it through ProcessarPagamentoDireto and leaves it open until CNF
 * or NCN. Administrative operations that leave a receipt are printed and confirmed at once.
 */
#include "tef/RUDaTEFDCliDTEF.h"

#include <cstring>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "tef/RUDaTEFDRespChaveada.h"

namespace tef {

using Msg = TRUDaTEFDOperacaoMensagem;

namespace {
// Inicializar refuses to start unless the library exports each of these names. The transaction
// code calls funcao(...) results without a null test, so a function newly used there must be
// listed here too. Its pointer type must match the exported signature exactly, because
// reinterpret_cast turns off the compiler's check.
const char* const kFuncoes[] = {"IdentificacaoAutomacaoComercial",
                                "TransacaoResgatePremio",
                                "TransacaoRecargaCelular",
                                "TransacaoCheque",
                                "TransacaoCartaoCredito",
                                "ConfirmaCartaoCredito",
                                "TransacaoCartaoDebito",
                                "ConfirmaCartaoDebito",
                                "TransacaoCartaoVoucher",
                                "TransacaoQRCode",
                                "ConfirmaCartaoVoucher",
                                "TransacaoCartaoFrota",
                                "ConfirmaCartaoFrota",
                                "TransacaoCancelamentoPagamento",
                                "TransacaoPreAutorizacaoCartaoCredito",
                                "TransacaoConsultaParcelas",
                                "TransacaoResumoVendas",
                                "TransacaoReimpressaoCupom",
                                "ConfirmaCartao",
                                "FinalizaTransacao",
                                "ObtemLogUltimaTransacao",
                                "InicializaDPOS",
                                "FinalizaDPOS",
                                "TransacaoCancelamentoPagamentoCompleta"};
using F0 = std::int32_t (*)();
using F1 = std::int32_t (*)(char*);
using F2 = std::int32_t (*)(const char*, char*);
using F3 = std::int32_t (*)(const char*, const char*, char*);
using FIdent = std::int32_t (*)(const char*, const char*, const char*);
using FCheque = std::int32_t (*)(const char*, const char*, char*, const char*, const char*, const char*, const char*);
using FQr = std::int32_t (*)(const char*, const char*, char*, const char*);
using FRecarga = std::int32_t (*)(const char16_t*, const char16_t*, char*);
using FCancCompleta = std::int32_t (*)(char*, char*, char*, const char*, const char*);
using FConfirma = std::int32_t (*)(const char*);

// Characters `de` to `ate` (1-based) of a text, shorter when it ends.
std::string pos(const std::string& s, std::size_t de, std::size_t ate) {
  // Both ends are inclusive: pos(l, 11, 13) takes three characters from offset 10. A log shorter
  // than expected yields an empty or cut field instead of an exception. `de` must be at least 1,
  // since de - 1 would wrap around at zero.
  if (de > s.size()) return {};
  return s.substr(de - 1, ate - de + 1);
}
// Reduces a fixed-width number to plain digits: anything that is not a digit is dropped and the
// trip through an integer removes leading zeros, so "000000001050" becomes "1050". Text without
// digits gives "0", never an empty string.
std::string numeroPlano(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  std::int64_t v = rtl::StrToInt64Def(d, 0);
  return std::to_string(v);
}
}  // namespace

TRUDaTEFDCliDTEF::TRUDaTEFDCliDTEF(TRUDaTEFD& owner) : TRUDaTEFDClass(owner, TRUDaTEFDTipo::gpCliDTEF, "CliDTEF") {
  // The base class works on whatever response object it holds, so the keyed one has to be in place
  // before the first operation. ProcessarRespostaPagamento creates its copy with the same two
  // flags; keep them equal.
  auto r = std::make_unique<TRUDaTEFDRespChaveada>(false, true);
  r->TipoGP = TRUDaTEFDTipo::gpCliDTEF;
  SubstituiResposta(std::move(r));
}

// Gives nullptr for a name not loaded yet, which Inicializar uses to tell what is still to be
// resolved.
void* TRUDaTEFDCliDTEF::funcao(const char* nome) const {
  for (const auto& f : funcoes_)
    if (f.first == nome) return f.second;
  return nullptr;
}

// Only for functions without parameters. A function that is not loaded counts as status -1, so
// DesInicializar and NCN can run even before Inicializar has succeeded.
std::int32_t TRUDaTEFDCliDTEF::chama(const char* nome) {
  void* f = funcao(nome);
  return f ? reinterpret_cast<F0>(f)() : -1;
}

// Both events are demanded before the library is touched because later code calls them without
// testing them. Functions are stored as they are found, so a new attempt after a failure looks up
// only the missing ones. InicializaDPOS comes before the identification, and pending transactions
// are checked last, when the functions that resolve them are available.
void TRUDaTEFDCliDTEF::Inicializar() {
  if (Inicializado()) return;
  if (!OnExibeMenu) throw ERUDaTEFDErro("Evento \"OnExibeMenu\" não programado");
  if (!OnObtemInformacao) throw ERUDaTEFDErro("Evento \"OnObtemInformacao\" não programado");
  if (!lib_.Carregada()) lib_.Carregar(TRUDaTEFBiblioteca::Caminho(PathDLL, NomeBiblioteca));
  for (const char* nome : kFuncoes) {
    if (funcao(nome)) continue;
    void* f = lib_.Funcao(nome);
    if (!f) throw ERUDaTEFDErro(std::string("Erro ao carregar a função:") + nome + " de: " + NomeBiblioteca);
    funcoes_.push_back({nome, f});
  }
  chama("InicializaDPOS");
  // The converted texts are temporaries that live until the end of this full expression, so their
  // c_str() pointers are valid only during the call itself.
  reinterpret_cast<FIdent>(funcao("IdentificacaoAutomacaoComercial"))(
      Utf8ParaCp1252(Owner().Identificacao.NomeAplicacao).c_str(),
      Utf8ParaCp1252(Owner().Identificacao.VersaoAplicacao).c_str(), "11");
  MarcarInicializado(true);
  GravaLog(Name() + " Inicializado CliDTEF");
  VerificarTransacoesPendentesClass(true);
}

// The function table is kept, so a later Inicializar does not resolve the names again and just
// repeats the start-up calls.
void TRUDaTEFDCliDTEF::DesInicializar() {
  chama("FinalizaDPOS");
  MarcarInicializado(false);
  GravaLog(Name() + " DesInicializado");
}

void TRUDaTEFDCliDTEF::AtivarGP() { throw ERUDaTEFDErro("CliDTEF não pode ser ativado localmente"); }

// One buffer serves as input and output: for the extended log it carries the keyword in and the
// log text out. The length loop stops at the end of the buffer in case no terminator was written.
// Only the right side is trimmed, as leading blanks count in the column positions LinhasResposta
// reads.
std::string TRUDaTEFDCliDTEF::log(bool estendido) {
  char buf[258] = {};
  if (estendido) std::strcpy(buf, "LOGESTENDIDO");
  if (void* f = funcao("ObtemLogUltimaTransacao")) reinterpret_cast<F1>(f)(buf);
  std::size_t n = 0;
  while (n < sizeof buf && buf[n]) ++n;
  return rtl::TrimRight(Cp1252ParaUtf8(std::string(buf, n)));
}

// Translates the library's answer into the "key = value" lines the keyed response understands. `l`
// is the normal log and `le` the extended one, both read by fixed 1-based columns; `recibo` is the
// receipt file. An unknown type in columns 11 to 13 keeps the code 99.
std::vector<std::string> TRUDaTEFDCliDTEF::LinhasResposta(const std::string& controle,
                                                          const std::vector<std::string>& recibo,
                                                          const std::string& l, const std::string& le) {
  const std::string tipo = pos(l, 11, 13);
  std::string codigo = "99", nome = "Outros Cartões";
  struct Tipo {
    const char* sigla;
    const char* codigo;
    const char* nome;
  } tipos[] = {{"CHQ", "00", "Cheque"},          {"CDB", "01", "Cartão de Débito"},
               {"CCR", "02", "Cartão de Crédito"}, {"CCV", "03", "Cartão tipo Voucher"},
               {"CEL", "04", "Recarga Celular"},   {"QRC", "05", "QR Code"},
               {"CCD", "06", "Crediário"},         {"CPR", "07", "Private Label"}};
  for (const auto& t : tipos)
    if (tipo == t.sigla) {
      codigo = t.codigo;
      nome = t.nome;
    }
  const std::string parc = pos(l, 112, 113);
  // The installment code is appended to the type code in 100-000: "CCR" with "AV" gives "0200". An
  // unknown mark adds nothing, leaving just "02".
  const std::string codParc = parc == "AV" ? "00" : parc == "PD" ? "01" : parc == "PS" ? "02" : parc == "PC" ? "03" : "";
  std::vector<std::string> via1, via2;
  // The receipt holds both copies in sequence. The first line containing "NSU D-TEF" still belongs
  // to the first copy and everything after it goes to the second. Without such a line the whole
  // receipt is the first copy and the second is empty.
  bool segunda = false;
  for (const auto& r : recibo) {
    (segunda ? via2 : via1).push_back(r);
    if (!segunda && r.find("NSU D-TEF") != std::string::npos) segunda = true;
  }
  // Each copy has many lines but must fit in one "key = value" line, hence the escaping after
  // joining.
  auto esc = [](const std::vector<std::string>& v) { return EscaparBytes(Utf8ParaCp1252(JuntaLinhas(v))); };
  // For 105-000 the year is moved to the front and the time follows: "31122024" and "101500" in
  // columns 14 to 27 become "20241231101500".
  std::vector<std::string> out = {"134-000 = " + controle,
                                  "100-000 = " + codigo + codParc,
                                  "101-000 = " + nome,
                                  "102-000 = T.E.F.",
                                  "105-000 = " + pos(l, 18, 21) + pos(l, 16, 17) + pos(l, 14, 15) + pos(l, 22, 27),
                                  "121-000 = " + esc(via1),
                                  "122-000 = " + esc(via2)};
  if (codigo == "04") {
    out.push_back("123-000 = " + rtl::Trim(pos(l, 14, 21)));
    out.push_back("124-000 = " + rtl::Trim(pos(l, 22, 27)));
    out.push_back("125-000 = " + rtl::Trim(pos(l, 47, 58)));
    out.push_back("126-000 = " + rtl::Trim(pos(l, 62, 73)));
    out.push_back("127-000 = " + rtl::Trim(pos(l, 74, 78)));
    out.push_back("128-000 = " + rtl::Trim(pos(l, 81, 120)));
  }
  if (codigo == "01") out.push_back("130-000 = " + numeroPlano(pos(l, 215, 226)));
  // The columns behind 131-000 depend on the type. The two conditions exclude each other, so the
  // key is written at most once.
  if (codigo == "06") out.push_back("131-000 = " + pos(l, 50, 51));
  if (codigo == "01" || codigo == "02" || codigo == "03") out.push_back("131-000 = " + pos(l, 60, 61));
  out.push_back("132-000 = " + pos(le, 75, 78));
  out.push_back("133-000 = " + (codigo == "05" ? pos(l, 147, 152) : pos(l, 167, 172)));
  // A discount of zero is left out altogether: "000000000250" is written as "250", while
  // "000000000000" adds no line.
  const std::string desconto = numeroPlano(pos(le, 51, 62));
  if (rtl::StrToInt64Def(desconto, 0) > 0) out.push_back("135-000 = " + desconto);
  out.push_back("140-000 = " + pos(le, 120, 133));
  return out;
}

// Returns 0 when done and -1 only when the operator leaves the ADM menu; any library failure
// arrives as an exception. For CRT the `tipo` argument is replaced by the operator's choice, and
// for ADM by the menu entry.
int TRUDaTEFDCliDTEF::executarTransacao(int tipo, const std::string& operacao, rtl::Decimal valor, std::string doc) {
  TRUDaTEFD& o = Owner();
  if (AguardandoResposta()) throw ERUDaTEFDErro("Requisição anterior não concluida");
  if (operacao == "CRT") {
    int item = -1;
    OnObtemInformacao(item);
    if (item < 1) throw ERUDaTEFDErro("Tipo de cartão não informado");
    tipo = item;
  }
  if (operacao == "ADM") {
    const std::vector<std::string> opcoes = {"Cancelamento",       "Consulta de Parcelas", "Reimpressão",
                                             "Resumo das Vendas",  "Resgate de Prêmios",   "Recarga de Celular",
                                             "Cancelamento via Qr Code"};
    // Parallel to `opcoes`: entry 2, "Reimpressão", becomes type 7. Adding or moving an option
    // means changing both lists and the range test below.
    const int tipos[] = {6, 9, 7, 8, 11, 12, 14};
    // Going back shows the menu again unless the item is 30, which gives up. The counter ends the
    // loop after 101 displays, so a handler that keeps answering "back" cannot hold the program
    // here. An item outside the list leaves `tipo` at 0, which the switch turns into an error.
    for (int vezes = 0;; ++vezes) {
      if (vezes > 100) return -1;
      int item = -1;
      bool voltar = false;
      OnExibeMenu("Selecione a operação desejada", opcoes, item, voltar);
      if (voltar && item == 30) return -1;
      if (voltar) continue;
      if (item >= 0 && item <= 6) tipo = tipos[item];
      break;
    }
  }
  const rtl::DateTime agora = o.Relogio();
  const std::string data = rtl::FormatDateTime("yyyymmdd", agora), hora = rtl::FormatDateTime("hhnnss", agora);
  std::string valorTexto = std::to_string(valor.scaled(2));
  documentosProcessados_.clear();
  GravaLog("*** IniciaFuncaoDPOS. Modalidade: " + operacao + " Valor: " + valorTexto + " Documento: " + doc +
           " Data: " + data + " Hora: " + hora);
  // The amount travels in cents, padded to 12 digits: 10.50 becomes "000000001050". The min keeps
  // the subtraction from wrapping when the text is already longer; such a text passes uncut.
  const std::string v12 = std::string(12 - std::min<std::size_t>(12, valorTexto.size()), '0') + valorTexto;
  const std::string d6 = std::string(6 - std::min<std::size_t>(6, doc.size()), '0') + doc;
  // Starts as the time of day and is handed to most functions as a writable buffer; what it holds
  // afterwards names the receipt file. The zero fill keeps the six copied characters terminated.
  char controle[16] = {};
  std::strncpy(controle, hora.c_str(), 6);
  std::int32_t sts = -1;
  auto f = [&](const char* n) { return funcao(n); };
  switch (tipo) {
    case 1: sts = reinterpret_cast<F3>(f("TransacaoCartaoCredito"))(v12.c_str(), d6.c_str(), controle); break;
    case 2: sts = reinterpret_cast<F3>(f("TransacaoCartaoDebito"))(v12.c_str(), d6.c_str(), controle); break;
    case 3: sts = reinterpret_cast<F3>(f("TransacaoCartaoVoucher"))(v12.c_str(), d6.c_str(), controle); break;
    case 5:
      sts = reinterpret_cast<FCheque>(f("TransacaoCheque"))(v12.c_str(), d6.c_str(), controle, "00", "000", "00000000",
                                                              "000");
      break;
    case 6: {
      char buf[7] = {};
      sts = reinterpret_cast<F1>(f("TransacaoCancelamentoPagamento"))(buf);
      // strncpy fills up to six positions with zeros, so a shorter number leaves no digits of the
      // time behind it.
      std::strncpy(controle, rtl::TrimRight(std::string(buf, strnlen(buf, 6))).c_str(), 6);
      break;
    }
    case 7: sts = reinterpret_cast<F0>(f("TransacaoReimpressaoCupom"))(); break;
    case 8: sts = reinterpret_cast<F1>(f("TransacaoResumoVendas"))(controle); break;
    case 9: sts = reinterpret_cast<F1>(f("TransacaoConsultaParcelas"))(controle); break;
    case 10: sts = reinterpret_cast<F3>(f("TransacaoCartaoFrota"))(v12.c_str(), d6.c_str(), controle); break;
    case 11: sts = reinterpret_cast<F2>(f("TransacaoResgatePremio"))(d6.c_str(), controle); break;
    // This function takes its texts as 16-bit characters, unlike the others, hence the u literals
    // and a pointer type of its own.
    case 12: sts = reinterpret_cast<FRecarga>(f("TransacaoRecargaCelular"))(u"00", u"000000000", controle); break;
    case 13: sts = reinterpret_cast<FQr>(f("TransacaoQRCode"))(v12.c_str(), d6.c_str(), controle, ""); break;
    case 14: {
      char b14[14] = {}, b8a[8] = {}, b8b[9] = {};
      sts = reinterpret_cast<FCancCompleta>(f("TransacaoCancelamentoPagamentoCompleta"))(b14, b8a, b8b, "S", "Q");
      std::memcpy(controle, b8b, 8);
      controle[8] = 0;
      break;
    }
    default: sts = -1; break;
  }
  // Thrown before the response is cleared or the sequence advanced, so a refused operation leaves
  // both as they were.
  if (sts != 0) throw ERUDaTEFDErro("Retorno DTEF -> " + std::to_string(sts));
  if (tipo == 11) return 0;
  Resp().Clear();
  int& seq = SequenciaRef();
  ++seq;
  if (doc.empty()) doc = std::to_string(seq);
  const std::string ctrl(controle, strnlen(controle, sizeof controle));
  // Administrative types have no payment step that would confirm them later, so they are closed
  // here. It is called on the error path as well, because the library has already accepted the
  // operation by the time a receipt fails to be read or printed. Payment types such as 1, 2 and 3
  // are left for CNF or NCN.
  auto confirmaNaHora = [&] {
    if (tipo == 4 || tipo == 6 || tipo == 7 || tipo == 8 || tipo == 9 || tipo == 12 || tipo == 14) {
      reinterpret_cast<FConfirma>(f("ConfirmaCartaoCredito"))(ctrl.c_str());
      chama("FinalizaTransacao");
    }
  };
  // Splits at LF and drops one CR before it: "a\r\nb\r\n" gives "a" and "b", with no empty line
  // for the final break. Blank lines inside the receipt are kept.
  auto lerLinhas = [](const std::string& arquivo) {
    std::string bytes;
    if (!LerBytes(arquivo, bytes)) throw ERUDaTEFArquivo("Arquivo: " + arquivo + " não encontrado");
    std::vector<std::string> v;
    std::string t = Cp1252ParaUtf8(bytes);
    std::size_t i = 0;
    while (i < t.size()) {
      auto e = t.find('\n', i);
      std::string l = t.substr(i, e == std::string::npos ? std::string::npos : e - i);
      if (!l.empty() && l.back() == '\r') l.pop_back();
      v.push_back(l);
      if (e == std::string::npos) break;
      i = e + 1;
    }
    return v;
  };
  try {
    Req().Clear();
    Req().SetHeader(operacao);
    if (tipo == 7 || tipo == 9) {
      // ArqResp() serves as a plain prefix here and below, so it must end with the folder
      // separator. When this file does not exist, nothing is printed and no error is raised.
      const std::string ultimo = ArqResp() + "ULTIMO.PRN";
      if (ArquivoExiste(ultimo)) {
        auto linhas = lerLinhas(ultimo);
        ApagarArquivoSemErro(ultimo);
        ImprimirLinhasGerencial(linhas, true);
        // ImprimirLinhasGerencial saves a backup before printing. Removing it only after the print
        // returns means that an exception leaves it in place for the recovery.
        ApagarArquivo(Resp().ArqBackup());
      }
    } else {
      // With control number "101500" and terminal "001" the name ends in "101500.001".
      const std::string arquivo = ArqResp() + ctrl + "." + NumeroTerminal;
      auto linhas = lerLinhas(arquivo);
      if (tipo == 4 || tipo == 6 || tipo == 8 || tipo == 12 || tipo == 14) {
        ImprimirLinhasGerencial(linhas, true);
        ApagarArquivo(arquivo);
        ApagarArquivo(Resp().ArqBackup());
      } else {
        auto& r = Resp();
        r.Conteudo.Clear();
        // The logs describe the last transaction only, so they must be read here, before another
        // one runs.
        for (const auto& l : LinhasResposta(ctrl, linhas, log(false), log(true))) r.Conteudo.AdicionaLinha(l);
        auto& c = r.Conteudo;
        // The 899 fields hold what this program knows of the request and the library does not
        // return. They must be in the content before ConteudoToProperty fills the properties from
        // it.
        c.GravaInformacao(899, 100, operacao);
        c.GravaInformacao(899, 101, std::to_string(seq));
        c.GravaInformacao(899, 102, doc);
        c.GravaInformacao(899, 103, std::to_string(valor.scaled(2)));
        c.GravaInformacao(899, 104, std::to_string(tipo));
        c.GravaInformacao(899, 130, "IMPRIMINDO...");
        r.TipoGP = TRUDaTEFDTipo::gpCliDTEF;
        r.ConteudoToProperty();
      }
    }
  } catch (...) {
    confirmaNaHora();
    throw;
  }
  confirmaNaHora();
  return 0;
}

bool TRUDaTEFDCliDTEF::CRT(rtl::Decimal valor, const std::string& indice, const std::string& doc, int) {
  ValidarPagamento(valor);
  int sts = executarTransacao(0, "CRT", valor, doc);
  ProcessarRespostaPagamento(indice, valor);
  return sts == 0;
}

// Only the amount, the payment index and the document are used. The check's own data is ignored,
// and executarTransacao sends fixed zeros in its place.
bool TRUDaTEFDCliDTEF::CHQ(rtl::Decimal valor, const std::string& indice, const std::string& doc, const std::string&,
                           char, const std::string&, const rtl::Date&, const std::string&, const std::string&,
                           const std::string&, const std::string&, const std::string&, const std::string&,
                           const std::string&, const std::string&) {
  ValidarPagamento(valor);
  int sts = executarTransacao(5, "CHQ", valor, doc);
  ProcessarRespostaPagamento(indice, valor);
  return sts == 0;
}

bool TRUDaTEFDCliDTEF::ADM() {
  if (executarTransacao(0, "ADM", rtl::Decimal(), "0") != 0) return false;
  // Network "0" makes confirmar stop before any library call, since executarTransacao has already
  // closed the operation; only the bookkeeping and the log line remain.
  confirmar("0", true, "", "");
  return true;
}

// Asks the application for the card type, whose numbers match those of executarTransacao, and
// calls the matching confirmation with `nsu`. `confirma` false confirms this card but leaves out
// the final FinalizaTransacao, for when others are still open. Status 11 means not completed: the
// operator is told and NCN follows.
void TRUDaTEFDCliDTEF::confirmar(const std::string& rede, bool confirma, const std::string& nsu,
                                 const std::string& doc) {
  respostas_.clear();
  int item = 0;
  OnObtemInformacao(item);
  if (item < 0) item = -1;
  documentosProcessados_ += doc + "|";
  const rtl::DateTime agora = Owner().Relogio();
  GravaLog(std::string("*** FinalizaTransacaoDPOS. Confirma: ") + (confirma ? "SIM" : "NAO") + " Documento: " + doc +
           " Data: " + rtl::FormatDateTime("yyyymmdd", agora) + " Hora: " + rtl::FormatDateTime("hhnnss", agora));
  if (rede == "0") return;
  std::int32_t r = -1;
  auto conf = [&](const char* n) { return reinterpret_cast<FConfirma>(funcao(n))(nsu.c_str()); };
  switch (item) {
    case -1: r = chama("FinalizaTransacao"); break;
    case 0:
    case 13: r = conf("ConfirmaCartao"); break;
    case 1: r = conf("ConfirmaCartaoCredito"); break;
    case 2: r = conf("ConfirmaCartaoDebito"); break;
    case 3: r = conf("ConfirmaCartaoVoucher"); break;
    case 10: r = conf("ConfirmaCartaoFrota"); break;
    default: r = -1; break;
  }
  if (r == 0 && confirma) chama("FinalizaTransacao");
  if (r == 11) {
    Owner().DoExibeMsg(Msg::opmOK, "Transação não efetuada.");
    NCN(rede, nsu, "", rtl::Decimal(), "");
  }
}

void TRUDaTEFDCliDTEF::CNF(const std::string& rede, const std::string& nsu, const std::string&,
                           const std::string& doc) {
  // With several cards on one sale only the last confirmation may finalize. With two pending, the
  // first call counts 2 and just confirms its card; once that one is marked CNFEnviado, the second
  // counts 1 and also calls FinalizaTransacao.
  int abertas = 0;
  auto& p = Owner().RespostasPendentes();
  for (int i = 0; i < p.Count(); ++i) abertas += !p[i].CNFEnviado;
  const std::string fin = abertas > 1 ? "I" : "";
  confirmar(rede, fin != "I", nsu, doc);
}

bool TRUDaTEFDCliDTEF::CNC(const std::string& rede, const std::string& nsu, const rtl::DateTime&, rtl::Decimal,
                           const std::string&) {
  confirmar(rede, true, nsu, "");
  return true;
}

// The parameters are unused: the library call carries no transaction number, so it cannot single
// out one of several transactions.
void TRUDaTEFDCliDTEF::NCN(const std::string&, const std::string&, const std::string&, rtl::Decimal,
                           const std::string&) {
  chama("FinalizaTransacao");
}

bool TRUDaTEFDCliDTEF::ProcessarRespostaPagamento(const std::string& indice, rtl::Decimal valor) {
  return ProcessarPagamentoDireto(indice, valor, std::make_unique<TRUDaTEFDRespChaveada>(false, true),
                                  kImpressoraNaoResponde, false);
}

}  // namespace tef
