/*
 * Works out the nosso número, its check digit, the barcode and the remittance file name, and
 * translates occurrence and motive codes for returns. The assignor's agreement and the title's
 * wallet decide the size of the number, and FormatarNossoNumero applies that size for the printed
 * field and for the CNAB 240 detail. The occurrence lookups depend on the component's
 * LayoutRemessa: they try the list of the current layout, then a common one, then a default.
 * Descriptions go from type to code and from there to the texts shared with Banco do Brasil,
 * filtered by the motives accepted here. Writing CNAB 400 is refused with an exception.
 */
#include "boleto/banks/RUDaBancoAmazonia.h"

#include <filesystem>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoBrasilTextos.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
using tabela::CodigoTipo;

// Compares the text exactly: a wallet stored as "1" or "01" is not taken for 001 and follows the
// rules of the other wallets.
bool carteira001(const TRUDaTitulo& t) { return t.Carteira() == "001"; }

// Holds the codes whose meaning belongs to CNAB 240. Code 5 is a transfer out of a wallet here and
// a settlement without registration in kRetorno400; 28 is a fee debit here and the upkeep of an
// overdue title there.
constexpr CodigoTipo kRetorno240[] = {
    {4, TO::toRetornoTransferenciaCarteiraEntrada}, {5, TO::toRetornoTransferenciaCarteiraBaixa},
    {9, TO::toRetornoBaixaAutomatica}, {15, TO::toRetornoBaixadoFrancoPagamento},
    {17, TO::toRetornoLiquidadoSemRegistro}, {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {24, TO::toRetornoRetiradoDeCartorio}, {25, TO::toRetornoBaixaPorProtesto}, {26, TO::toRetornoInstrucaoRejeitada},
    {27, TO::toRetornoAlteracaoUsoCedente}, {28, TO::toRetornoDebitoTarifas}, {29, TO::toRetornoOcorrenciasDoSacado},
    {30, TO::toRetornoAlteracaoDadosRejeitados}, {50, TO::toRetornoChequePendenteCompensacao}};

constexpr CodigoTipo kRetorno400[] = {
    {5, TO::toRetornoLiquidadoSemRegistro}, {7, TO::toRetornoLiquidadoPorConta}, {8, TO::toRetornoLiquidadoSaldoRestante},
    {10, TO::toRetornoBaixaSolicitada}, {15, TO::toRetornoLiquidadoEmCartorio},
    {16, TO::toRetornoConfirmacaoAlteracaoJurosMora}, {20, TO::toRetornoDebitoEmConta},
    {21, TO::toRetornoNomeSacadoAlterado}, {22, TO::toRetornoEnderecoSacadoAlterado}, {24, TO::toRetornoProtestoSustado},
    {25, TO::toRetornoJurosDispensados}, {28, TO::toRetornoManutencaoTituloVencido}, {31, TO::toRetornoDescontoConcedido},
    {32, TO::toRetornoDescontoCancelado}, {33, TO::toRetornoDescontoRetificado}, {34, TO::toRetornoAlterarDataDesconto},
    {35, TO::toRetornoRecebimentoInstrucaoAlterarJuros}, {36, TO::toRetornoRecebimentoInstrucaoDispensarJuros},
    {37, TO::toRetornoDispensarIndexador}, {38, TO::toRetornoDispensarPrazoLimiteRecebimento},
    {39, TO::toRetornoAlterarPrazoLimiteRecebimento}, {46, TO::toRetornoChequePendenteCompensacao},
    {72, TO::toRetornoTipoCobrancaAlterado}, {96, TO::toRetornoDespesasProtesto}, {97, TO::toRetornoProtestoSustado},
    {98, TO::toRetornoDebitoCustasAntecipadas}};

// Codes that mean the same in both layouts. None of them appears in kRetorno240 or kRetorno400; if
// one were added there, the layout's entry would win, because it is searched first.
constexpr CodigoTipo kRetornoComum[] = {
    {2, TO::toRetornoRegistroConfirmado}, {3, TO::toRetornoRegistroRecusado}, {6, TO::toRetornoLiquidado},
    {11, TO::toRetornoTituloEmSer}, {12, TO::toRetornoAbatimentoConcedido}, {13, TO::toRetornoAbatimentoCancelado},
    {14, TO::toRetornoVencimentoAlterado}, {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {23, TO::toRetornoEntradaEmCartorio}, {44, TO::toRetornoChequeDevolvido}};

// The codes written for each type. Code 08 serves both settlement types of CNAB 400: the
// bank's own table gives 08 to both, and reading 07 gives the settlement by account, so
// toRetornoLiquidadoPorConta answers 07 (the code that reads back to it) and
// toRetornoLiquidadoSaldoRestante keeps 08.
constexpr CodigoTipo kCod400[] = {
    {34, TO::toRetornoAlterarDataDesconto}, {39, TO::toRetornoAlterarPrazoLimiteRecebimento},
    {10, TO::toRetornoBaixaSolicitada}, {46, TO::toRetornoChequePendenteCompensacao},
    {16, TO::toRetornoConfirmacaoAlteracaoJurosMora}, {98, TO::toRetornoDebitoCustasAntecipadas},
    {20, TO::toRetornoDebitoEmConta}, {32, TO::toRetornoDescontoCancelado}, {31, TO::toRetornoDescontoConcedido},
    {33, TO::toRetornoDescontoRetificado}, {96, TO::toRetornoDespesasProtesto}, {97, TO::toRetornoDespesasSustacaoProtesto},
    {37, TO::toRetornoDispensarIndexador}, {38, TO::toRetornoDispensarPrazoLimiteRecebimento},
    {22, TO::toRetornoEnderecoSacadoAlterado}, {25, TO::toRetornoJurosDispensados}, {15, TO::toRetornoLiquidadoEmCartorio},
    {7, TO::toRetornoLiquidadoPorConta}, {8, TO::toRetornoLiquidadoSaldoRestante}, {5, TO::toRetornoLiquidadoSemRegistro},
    {28, TO::toRetornoManutencaoTituloVencido}, {21, TO::toRetornoNomeSacadoAlterado}, {24, TO::toRetornoProtestoSustado},
    {35, TO::toRetornoRecebimentoInstrucaoAlterarJuros}, {36, TO::toRetornoRecebimentoInstrucaoDispensarJuros},
    {72, TO::toRetornoTipoCobrancaAlterado}};

// Exact inverse of kRetorno240, pair by pair. A change to one has to be made in the other, or a
// code that was read would be written back as a different one.
constexpr CodigoTipo kCod240[] = {
    {30, TO::toRetornoAlteracaoDadosRejeitados}, {27, TO::toRetornoAlteracaoUsoCedente}, {9, TO::toRetornoBaixaAutomatica},
    {15, TO::toRetornoBaixadoFrancoPagamento}, {25, TO::toRetornoBaixaPorProtesto},
    {50, TO::toRetornoChequePendenteCompensacao}, {28, TO::toRetornoDebitoTarifas}, {26, TO::toRetornoInstrucaoRejeitada},
    {17, TO::toRetornoLiquidadoSemRegistro}, {29, TO::toRetornoOcorrenciasDoSacado},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto}, {24, TO::toRetornoRetiradoDeCartorio},
    {5, TO::toRetornoTransferenciaCarteiraBaixa}, {4, TO::toRetornoTransferenciaCarteiraEntrada}};

// The confirmed registration is not listed: TipoOcorrenciaToCod reaches its 02 through the final
// default.
constexpr CodigoTipo kCodComum[] = {
    {13, TO::toRetornoAbatimentoCancelado}, {12, TO::toRetornoAbatimentoConcedido}, {44, TO::toRetornoChequeDevolvido},
    {23, TO::toRetornoEntradaEmCartorio}, {6, TO::toRetornoLiquidado}, {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {3, TO::toRetornoRegistroRecusado}, {11, TO::toRetornoTituloEmSer}, {14, TO::toRetornoVencimentoAlterado}};

// Every layout other than c240 is handled as CNAB 400 by the lookups that use this test.
bool c240(TRUDaBoleto& b) { return b.LayoutRemessa == TRUDaLayoutRemessa::c240; }

template <std::size_t N>
bool chave(const int (&k)[N], int v) {
  for (int x : k)
    if (x == v) return true;
  return false;
}

}  // namespace

// The sizes work together in the barcode: 3 digits of agency and 16 of nosso número are what makes
// its free field come out at 25 positions. Numero is also what the CNAB 240 return reader compares
// with the first three columns of the file.
TRUDaBancoAmazonia::TRUDaBancoAmazonia(TRUDaBanco& owner) : TRUDaBancoRetornoConvenio400(owner) {
  Numero = 3;
  Digito = 5;
  Nome = "Banco da Amazônia";
  TamanhoMaximoNossoNum = 16;
  TamanhoConta = 7;
  TamanhoAgencia = 3;
  TamanhoCarteira = 3;
  CodigosMoraAceitos = "123";
}

// Uses only the wallet argument; the agreement comes from the assignor, not from the third
// parameter. The missing agreement is refused before the wallet is looked at, so wallet 001 needs
// one as well. Agreement "1234" gives 16, "1234567" gives 10, and wallet 001 gives 20 with either.
int TRUDaBancoAmazonia::CalcularTamMaximoNossoNumero(const std::string& carteira, const std::string&,
                                                     const std::string&) {
  const std::string convenio = Trim(Cedente().Convenio);
  if (convenio.empty()) throw ERUDaBoletoException("Banco da Amazonia requer que o número do convênio seja informado.");
  if (carteira == "001") return 20;
  return Len(convenio) <= 4 ? 16 : 10;
}

// Wallet 001 keeps the number at the left and fills up to 20 on the right; the others put zeros in
// front. With agreement "1234", number 123 becomes thirteen zeros followed by 123.
std::string TRUDaBancoAmazonia::FormatarNossoNumero(const TRUDaTitulo& t) {
  const auto n = static_cast<std::size_t>(CalcularTamMaximoNossoNumero(t.Carteira(), "", ""));
  return carteira001(t) ? PadRight(t.NossoNumero(), n) : PadLeft(t.NossoNumero(), n, '0');
}

// Modulus 11 over the first eleven positions of the number, filled up to TamanhoMaximoNossoNum.
// For 1234567890123456 the products 7, 16, 27, 8, 15, 24, 35, 48, 63, 0 and 9 add up to 252; 252
// mod 11 is 10, and 11 - 10 gives the digit 1.
std::string TRUDaBancoAmazonia::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  const auto n = static_cast<std::size_t>(TamanhoMaximoNossoNum);
  const std::string d = Digits(t.NossoNumero());
  const std::string texto = carteira001(t) ? PadRight(d, n) : PadLeft(d, n, '0');
  static const int kPesos[] = {7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
  int soma = 0;
  // A position that is not a digit, such as the filling at the right of a wallet 001 number,
  // counts as zero. The size test ends the loop early when the field is shorter than the eleven
  // weights.
  for (std::size_t i = 0; i < 11 && i < texto.size(); ++i)
    soma += (texto[i] >= '0' && texto[i] <= '9' ? texto[i] - '0' : 0) * kPesos[i];
  const int r = soma % 11;
  // Remainders 0 and 1 would give 11 and 10, which do not fit one position, so they become "0" and
  // "X".
  return r == 0 ? "0" : r == 1 ? "X" : std::to_string(11 - r);
}

std::string TRUDaBancoAmazonia::MontarCampoNossoNumero(TRUDaTitulo& t) {
  if (Len(Cedente().Convenio) == 4 && !carteira001(t)) return FormatarNossoNumero(t) + "." + CalcularDigitoVerificador(t);
  return FormatarNossoNumero(t);
}

// Passing the account through a number drops its leading zeros: agency 123-4 with account
// 0012345-6 is shown as "123-4 / 12345-6".
std::string TRUDaBancoAmazonia::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + "-" + c.AgenciaDigito + " / " + std::to_string(StrToIntDef(c.Conta(), 0)) + "-" + c.ContaDigito;
}

// Builds the 43 positions that precede the check digit: 18 of bank, due date factor and value,
// then 25 of free field. For wallet 001 these are 3 + 1 + 7 + 6 + 8 (agency, digit, number, due
// date, zeros); for the others 3 + 1 + 4 + 16 + 1 (agency, digit, agreement, number, final 8).
std::string TRUDaBancoAmazonia::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const std::string cabeca = "0039" + PadLeft(FatorDeVencimento(t.Vencimento()), 4, '0') +
                             ValorCodigoBarras(t);
  std::string corpo;
  if (carteira001(t))
    corpo = cabeca + c.Agencia() + c.AgenciaDigito + Right(Digits(t.NossoNumero()), 7) +
            DataOuZeros(t.Vencimento(), "ddmmyy") + "00000000";
  else
    corpo = cabeca + PadLeft(Digits(c.Agencia()), static_cast<std::size_t>(TamanhoAgencia), '0') +
            PadLeft(Digits(c.AgenciaDigito), 1, '0') + PadLeft(Digits(c.Convenio), 4, '0') +
            PadLeft(Digits(t.NossoNumero()), static_cast<std::size_t>(TamanhoMaximoNossoNum), '0') + "8";
  // The wallet-001 field takes the agency and its digit as stored: another size would give
  // a barcode of the wrong length.
  if (Len(corpo) != 43)
    throw ERUDaBoletoException("Título " + Trim(t.NumeroDocumento) +
                               ": agência (3 dígitos) e dígito (1) não formam o código de barras da carteira 001");
  return CodigoBarrasComDigito(corpo);
}

std::string TRUDaBancoAmazonia::CalcularNomeArquivoRemessa() {
  namespace fs = std::filesystem;
  TRUDaBoleto& b = RUDaBoleto();
  const fs::path pasta(b.DirArqRemessa);
  // A name set by the user is returned as it is, with no search for a free one.
  if (!b.NomeArqRemessa.empty()) return (pasta / b.NomeArqRemessa).string();
  const std::string base = "VAN_AMZ" + FormatDate(DataHoraRemessa().date, "yyyymmdd") +
                           PadLeft(Cedente().CodigoCedente, 10, '0') +
                           (b.LayoutRemessa == TRUDaLayoutRemessa::c400 ? "_CNAB400REM" : "_CNAB240REM");
  std::error_code ec;
  // Tries the extensions 001, 002 and so on until the name is free. For 5 March 2024, assignor
  // code 123 and CNAB 240 the first is VAN_AMZ202403050000000123_CNAB240REM.001. Nothing is
  // created here, so a second call before the file is written returns the same name.
  for (int n = 1;; ++n) {
    const fs::path nome = pasta / (base + "." + IntZero(n, 3));
    // With the error code overload a failed check counts as "does not exist": the name is returned
    // and the loop ends, where the other overload would throw.
    if (!fs::exists(nome, ec)) return nome.string();
  }
}

// Only writing is refused; LerRetorno400 still reads CNAB 400 returns.
void TRUDaBancoAmazonia::GerarRegistroHeader400(int, TStringList&) {
  throw ERUDaBoletoException("CNAB 400 não implementado.");
}
void TRUDaBancoAmazonia::GerarRegistroTransacao400(TRUDaTitulo&, TStringList&) {
  throw ERUDaBoletoException("CNAB 400 não implementado.");
}
void TRUDaBancoAmazonia::GerarRegistroTrailler400(TStringList&) {
  throw ERUDaBoletoException("CNAB 400 não implementado.");
}

// --- tables ---------------------------------------------------------------------------

TO TRUDaBancoAmazonia::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  // The variable tipo has no value until a lookup succeeds, so it may be read only after one
  // returned true.
  if (c240(RUDaBoleto()) ? tabela::Tipo(kRetorno240, codigo, tipo) : tabela::Tipo(kRetorno400, codigo, tipo))
    return tipo;
  if (tabela::Tipo(kRetornoComum, codigo, tipo)) return tipo;
  // Also reached by a code that belongs to the other layout: 4 is a wallet transfer in CNAB 240
  // but falls through to this under CNAB 400.
  return TO::toRetornoOutrasOcorrencias;
}

std::string TRUDaBancoAmazonia::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  if (c240(RUDaBoleto()) ? tabela::Codigo(kCod240, v, codigo) : tabela::Codigo(kCod400, v, codigo)) return codigo;
  if (tabela::Codigo(kCodComum, v, codigo)) return codigo;
  // A type without an entry is given the code of the confirmed registration, so the caller cannot
  // tell the two apart by the result.
  return "02";
}

std::string TRUDaBancoAmazonia::TipoOcorrenciaToDescricao(TO v) {
  const int codigo = static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0));
  if (codigo == 85 || codigo == 86) return {};
  if (!c240(RUDaBoleto()) && (codigo == 17 || codigo == 26 || codigo == 41)) return {};
  return bancobrasil::DescricaoOcorrencia(RUDaBoleto().LayoutRemessa, codigo);
}

// Each group of types checks the motive against what this bank accepts before asking the shared
// lists, so that a motive known only to Banco do Brasil yields an empty text. For a settlement 5
// has a text and 6 has none.
std::string TRUDaBancoAmazonia::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  static const int kBaixa[] = {0, 14, 15, 18, 19, 31, 32, 33, 34, 46, 47, 51, 90};
  static const int kLiquidacao[] = {1, 2, 3, 4, 5, 7, 9};
  static const int kConfirmacao[] = {0, 11, 16, 17, 18};
  switch (v) {
    case TO::toRetornoBaixado:
    case TO::toRetornoBaixaSolicitada:
    case TO::toRetornoDebitoEmConta:
      if (!chave(kBaixa, motivo)) return {};
      // Motive 15 is answered before the shared list is asked because its meaning depends on the
      // layout; the rest of the group takes the CNAB 240 text in either layout.
      if (motivo == 15) return c240(RUDaBoleto()) ? "15-Título Excluído" : "15-Protestado";
      return bancobrasil::TextoBaixa240(motivo);
    case TO::toRetornoComandoRecusado:
      // Leaves 78, 79 and 85 to 98 without a text.
      return (motivo >= 1 && motivo <= 77) || (motivo >= 80 && motivo <= 84) || motivo == 99
                 ? bancobrasil::TextoRecusa400(motivo)
                 : std::string();
    case TO::toRetornoDebitoTarifas:
      return motivo >= 1 && motivo <= 20 ? bancobrasil::TextoTarifas240(motivo) : std::string();
    case TO::toRetornoLiquidado:
    case TO::toRetornoLiquidadoAposBaixaOuNaoRegistro:
    case TO::toRetornoLiquidadoEmCartorio:
    case TO::toRetornoLiquidadoPorConta:
    case TO::toRetornoLiquidadoSemRegistro:
    case TO::toRetornoTituloPagoEmCheque:
      return chave(kLiquidacao, motivo) ? bancobrasil::TextoLiquidacao400(motivo) : std::string();
    case TO::toRetornoRegistroConfirmado:
      return chave(kConfirmacao, motivo) ? bancobrasil::TextoConfirmacao240(motivo) : std::string();
    case TO::toRetornoTipoCobrancaAlterado:
      return motivo == 0 || motivo == 52 ? bancobrasil::TextoTransferencia400(motivo) : std::string();
    default: return {};
  }
}

// Called after the header and after the trailer of CNAB 240, so the detail numbering of the next
// file starts again at 1.
void TRUDaBancoAmazonia::ZerarContadoresRemessa() {
  TRUDaBancoClass::ZerarContadoresRemessa();
  fpSequencia = 0;
}

}  // namespace boleto
