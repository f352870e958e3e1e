// A stand-in for the D-TEF client library: each transaction call answers with control
// number 654321, writes the scripted receipt where the driver reads it, and the log calls
// return the scripted logs. Every call is recorded.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// State shared by the exported functions: FakeDTEF_Define fills it, the transaction and log calls
// read it, and registro collects one line per recorded call in call order. It is plain global data
// without a lock, so one scenario at a time can use it.
std::string pasta, terminal, recibo, logPadrao, logEstendido, registro;
std::int32_t resultado = 0;
void anota(const std::string& s) { registro += s + "\n"; }
// Common path of the transaction calls. The call is recorded first, so a scripted failure still
// shows in the record; a nonzero resultado then returns before the control number or the receipt
// file is touched.
std::int32_t transacao(const char* nome, const std::string& args, char* controle) {
  // Records what controle holds on entry, so the caller must pass null or a buffer that already
  // contains a terminated string.
  anota(std::string(nome) + " " + args + " " + (controle ? controle : ""));
  if (resultado != 0) return resultado;
  // Writes seven bytes, the six digits and the terminator, so a smaller buffer would overflow.
  if (controle) std::strcpy(controle, "654321");
  // No separator is added, so pasta must end with one: "/tmp/x/" and terminal "T01" give
  // "/tmp/x/654321.T01". Binary mode keeps the line ends of the scripted receipt unchanged.
  std::FILE* f = std::fopen((pasta + "654321." + terminal).c_str(), "wb");
  if (f) {
    std::fwrite(recibo.data(), 1, recibo.size(), f);
    std::fclose(f);
  }
  return 0;
}
}  // namespace

extern "C" {
// Starts a new scenario: it replaces every scripted value and empties the record, so read the
// record of the previous scenario before calling this. The pointers must not be null, as they are
// copied into strings.
void FakeDTEF_Define(const char* p, const char* t, const char* r, const char* l, const char* le, int res) {
  pasta = p;
  terminal = t;
  recibo = r;
  logPadrao = l;
  logEstendido = le;
  resultado = res;
  registro.clear();
}
// The pointer goes stale at the next recorded call or Define; copy the text to keep it.
const char* FakeDTEF_Registro() { return registro.c_str(); }

std::int32_t IdentificacaoAutomacaoComercial(const char* n, const char* v, const char* c) {
  anota(std::string("Identificacao ") + n + " " + v + " " + c);
  return 0;
}
std::int32_t TransacaoResgatePremio(const char* d, char* c) { return transacao("ResgatePremio", d, c); }
// The UTF-16 arguments are not recorded, so the line has an empty argument between two spaces.
std::int32_t TransacaoRecargaCelular(const char16_t*, const char16_t*, char* c) { return transacao("Recarga", "", c); }
std::int32_t TransacaoCheque(const char* v, const char* d, char* c, const char*, const char*, const char*, const char*) {
  return transacao("Cheque", std::string(v) + " " + d, c);
}
std::int32_t TransacaoCartaoCredito(const char* v, const char* d, char* c) {
  return transacao("Credito", std::string(v) + " " + d, c);
}
std::int32_t TransacaoCartaoDebito(const char* v, const char* d, char* c) {
  return transacao("Debito", std::string(v) + " " + d, c);
}
std::int32_t TransacaoCartaoVoucher(const char* v, const char* d, char* c) {
  return transacao("Voucher", std::string(v) + " " + d, c);
}
std::int32_t TransacaoQRCode(const char* v, const char* d, char* c, const char*) {
  return transacao("QRCode", std::string(v) + " " + d, c);
}
std::int32_t TransacaoCartaoFrota(const char* v, const char* d, char* c) {
  return transacao("Frota", std::string(v) + " " + d, c);
}
std::int32_t TransacaoCancelamentoPagamento(char* b) { return transacao("Cancelamento", "", b); }
std::int32_t TransacaoPreAutorizacaoCartaoCredito() { return 0; }
std::int32_t TransacaoConsultaParcelas(char* c) { return transacao("ConsultaParcelas", "", c); }
std::int32_t TransacaoResumoVendas(char* c) { return transacao("ResumoVendas", "", c); }
// With a null control buffer the receipt file is still written, but no control number goes back to
// the caller.
std::int32_t TransacaoReimpressaoCupom() { return transacao("Reimpressao", "", nullptr); }
std::int32_t TransacaoCancelamentoPagamentoCompleta(char*, char*, char* c, const char*, const char*) {
  return transacao("CancelamentoQr", "", c);
}
// The confirmation calls ignore resultado and return 0 even when transactions are scripted to
// fail.
std::int32_t ConfirmaCartaoCredito(const char* n) {
  anota(std::string("ConfirmaCartaoCredito ") + n);
  return 0;
}
std::int32_t ConfirmaCartaoDebito(const char* n) {
  anota(std::string("ConfirmaCartaoDebito ") + n);
  return 0;
}
std::int32_t ConfirmaCartaoVoucher(const char* n) {
  anota(std::string("ConfirmaCartaoVoucher ") + n);
  return 0;
}
std::int32_t ConfirmaCartaoFrota(const char* n) {
  anota(std::string("ConfirmaCartaoFrota ") + n);
  return 0;
}
std::int32_t ConfirmaCartao(const char* n) {
  anota(std::string("ConfirmaCartao ") + n);
  return 0;
}
std::int32_t FinalizaTransacao() {
  anota("FinalizaTransacao");
  return 0;
}
// buf works in both directions: on entry it names the log wanted, on return it holds the text. It
// must have room for 258 bytes.
std::int32_t ObtemLogUltimaTransacao(char* buf) {
  // The choice must come before the memset, which erases the request text.
  const std::string& l = std::strcmp(buf, "LOGESTENDIDO") == 0 ? logEstendido : logPadrao;
  std::memset(buf, 0, 258);
  // Copies at most 257 characters, so the last zeroed byte still ends the string; longer logs are
  // cut.
  std::strncpy(buf, l.c_str(), 257);
  return 0;
}
std::int32_t InicializaDPOS() {
  anota("InicializaDPOS");
  return 0;
}
std::int32_t FinalizaDPOS() {
  anota("FinalizaDPOS");
  return 0;
}
}
