/*
 * Gives the bank layouts their common behaviour: cutting columns out of return lines, building the
 * barcode and its digitable line, turning title data into record codes, and driving the writing of
 * a remittance. Most small methods are defaults that a layout replaces, and the larger ones call
 * them, so one changed hook shows up in several results. Two pieces of state are shared between
 * calls. Modulo is set up anew before each check digit, and a per-thread block describes the
 * return being read and decides whether columns are cut by bytes or by the slower text functions.
 */
#include "boleto/RUDaBancoClass.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "boleto/RUDaBoleto.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

using TO = TRUDaTipoOcorrencia;

TRUDaBancoClass::TRUDaBancoClass(TRUDaBanco& owner) : owner_(owner) {}
TRUDaBancoClass::~TRUDaBancoClass() = default;

// The slip, the assignor and the layout are asked of the owner at each call, so a change made
// there is seen at once and nothing has to be refreshed here.
TRUDaBoleto& TRUDaBancoClass::RUDaBoleto() const { return owner_.RUDaBoleto(); }
TRUDaCedente& TRUDaBancoClass::Cedente() const { return owner_.RUDaBoleto().Cedente(); }
TRUDaLayoutRemessa TRUDaBancoClass::Layout() const { return owner_.RUDaBoleto().LayoutRemessa; }

namespace {
// The return being read (TLinhasRetorno): where its ASCII lines stand, and the current
// year of its two-digit dates (0: no return being read). One block per thread, so that a
// column reader looks it up once.
struct LeituraRetorno {
  TArquivoRetorno::Regiao texto, completadas;
  int ano = 0;
};
// Being per thread, the block filled by a TLinhasRetorno helps only the thread that made it. On
// another thread the regions are empty, and the readers below take the copying path.
thread_local LeituraRetorno tLeitura;

// Decides by address, not by content: the view must lie wholly inside one of the file's two ASCII
// regions. A copy of the same line in a separate string fails the test, and its columns are then
// read through Copy.
inline bool linhaAscii(std::string_view linha) {
  const LeituraRetorno& r = tLeitura;
  return r.texto.Contem(linha) || r.completadas.Contem(linha);
}
}  // namespace

// Saves the block found on entry before overwriting it, so that readings can nest: the inner one
// ends by putting the outer one's regions and year back. The regions are bare pointers into the
// file object, which must therefore outlive this guard and stay unchanged while it lives.
TRUDaBancoClass::TLinhasRetorno::TLinhasRetorno(const TArquivoRetorno& arquivo)
    : texto_(tLeitura.texto), completadas_(tLeitura.completadas), ano_(tLeitura.ano) {
  tLeitura = {arquivo.TextoAscii(), arquivo.CompletadasAscii(), rtl::Date::today().year};
}

TRUDaBancoClass::TLinhasRetorno::~TLinhasRetorno() { tLeitura = {texto_, completadas_, ano_}; }

// Cuts a column that starts at the 1-based position `pos` and comes back filled with blanks to
// `len`. With a line of 10 characters, position 9 and length 4, the last two characters are
// followed by two blanks. A column that starts past the end is all blanks.
std::string TRUDaBancoClass::Col(std::string_view linha, std::size_t pos, std::size_t len) {
  // (Position 0 reads as 1, as Copy takes it.)
  if (pos >= 1 && linhaAscii(linha)) {
    if (pos - 1 + len <= linha.size()) return std::string(linha.data() + (pos - 1), len);
    std::string r(len, ' ');
    // The count cannot exceed `len`: this point is reached only when the column runs past the end
    // of the line, so fewer than `len` characters remain from `pos` on.
    if (pos <= linha.size()) linha.copy(r.data(), linha.size() - (pos - 1), pos - 1);
    return r;
  }
  // Lines outside the ASCII regions may hold characters of more than one byte, so the column is
  // left to the text functions instead of being cut by byte offsets.
  return PadRight(Copy(linha, pos, len), len, ' ');
}

// Reads an amount written in centavos without a decimal mark. The raw form of Decimal counts
// ten-thousandths, hence the factor of 100: "0000012345" gives 12345, raw 1234500, which is
// 123.45.
rtl::Decimal TRUDaBancoClass::ValorCentavos(std::string_view linha, std::size_t pos, std::size_t len) {
  if (linhaAscii(linha) && pos >= 1 && pos - 1 + len <= linha.size() && len <= 18) {
    // The usual field, digits (or blanks, for nothing) read where it stands.
    const std::size_t fim = pos - 1 + len;
    std::size_t i = pos - 1;
    while (i < fim && linha[i] == ' ') ++i;
    std::int64_t c = 0;
    for (; i < fim && linha[i] >= '0' && linha[i] <= '9'; ++i) c = c * 10 + (linha[i] - '0');
    while (i < fim && linha[i] == ' ') ++i;
    // Reached with i at the end only if the column was blanks, digits and blanks, in that order. A
    // sign, a letter or a blank between digits stops the scan earlier, and the column goes to
    // StrToIntDef below, which gives 0 for what it cannot read.
    if (i == fim) return rtl::Decimal::fromRaw(c * 100);  // an empty field is no amount
  }
  std::int64_t c = StrToIntDef(Col(linha, pos, len), 0);
  return rtl::Decimal::fromRaw(c * 100);
}

// Reads a whole number without making a text of the column. " -12 " gives -12, while "1 2", a lone
// sign and an empty column give `def`.
std::int64_t TRUDaBancoClass::ColInteiro(std::string_view linha, std::size_t pos, std::size_t len,
                                         std::int64_t def) {
  if (!linhaAscii(linha) || pos == 0) return StrToIntDef(Col(linha, pos, len), def);
  // Blanks (and the blanks past the end of the line) around an optional sign and at
  // most 18 digits, as StrToIntDef reads the column.
  std::size_t b = pos - 1, e = std::min(linha.size(), pos - 1 + len);
  while (b < e && static_cast<unsigned char>(linha[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(linha[e - 1]) <= ' ') --e;
  // Also covers a column that starts past the end of the line, where b is already beyond e and
  // neither loop above has run.
  if (b >= e) return def;
  const bool negativo = linha[b] == '-';
  if (linha[b] == '-' || linha[b] == '+') ++b;
  // The limit is counted after the sign. Eighteen digits fit in 64 bits, so the sum built below
  // cannot overflow.
  if (b == e || e - b > 18) return def;
  std::int64_t n = 0;
  for (std::size_t i = b; i < e; ++i) {
    if (linha[i] < '0' || linha[i] > '9') return def;
    n = n * 10 + (linha[i] - '0');
  }
  return negativo ? -n : n;
}

rtl::Date TRUDaBancoClass::ColDDMMYY(std::string_view linha, std::size_t pos) {
  // The direct path needs all six characters in the line and the year kept by TLinhasRetorno,
  // which spares asking for today's date at every column. Year 0 means that no return is being
  // read on this thread.
  if (!linhaAscii(linha) || pos == 0 || pos - 1 + 6 > linha.size() || tLeitura.ano == 0)
    return ParseDDMMYY(Col(linha, pos, 6));
  return ParseDDMMYY(linha.substr(pos - 1, 6), tLeitura.ano);
}

// Returns a view into the line where possible, otherwise into `copia`. The caller must keep
// `copia` alive and unchanged while it uses the result, so two columns needed at the same time
// need two separate buffers.
std::string_view TRUDaBancoClass::ColVista(std::string_view linha, std::size_t pos, std::size_t len,
                                           std::string& copia) {
  if (linhaAscii(linha) && pos >= 1 && pos - 1 + len <= linha.size()) return linha.substr(pos - 1, len);
  copia = Col(linha, pos, len);
  return copia;
}

std::string TRUDaBancoClass::ErroNaoEhRetorno() const {
  return RUDaBoleto().NomeArqRetorno + "não é um arquivo de retorno do " + Nome;
}

std::string TRUDaBancoClass::ErroNaLinha(const std::string& mensagem, std::size_t indice) {
  return mensagem + " (linha " + std::to_string(indice + 1) + " do arquivo de retorno)";
}

// --- place of payment, barcode ---------------------------------------------------------

std::string TRUDaBancoClass::GetLocalPagamento() { return "Pagar preferencialmente nas agencias do " + Nome; }

// Gives the four-digit due date factor: 1000 on 3 July 2000, one more each day, and back to 1000
// after 9999. For example, 21 February 2025 is 8999 days after the base and gives 9999, and the
// next day is 9000 days after it and gives 1000 again. A null date gives "0000".
std::string TRUDaBancoClass::FatorDeVencimento(const rtl::Date& d) {
  if (d.isNull()) return "0000";
  const std::int64_t base = rtl::Date{2000, 7, 3}.serial();
  std::int64_t dias = d.serial() - base;
  // A date 100 days before the base gives 900. From 1000 days before it the sum can drop below
  // zero, which the next line turns into 0 so that no minus sign enters the field.
  std::int64_t f = (dias % 9000) + 1000;  // the remainder keeps the sign of dias
  if (f < 0) f = 0;
  return IntZero(f, 4);
}

// Works out the general check digit over the 43 other digits. Results of 0 and of more than 9
// become "1", so the digit always takes exactly one place. CalculoPadrao comes first because
// Modulo is shared and MontarLinhaDigitavel leaves it set for another formula.
std::string TRUDaBancoClass::DigitoVerificadorCodigoBarras(const std::string& codigo43) {
  Modulo.CalculoPadrao();
  Modulo.Documento = codigo43;
  Modulo.Calcular();
  int d = Modulo.DigitoFinal;
  return (d == 0 || d > 9) ? "1" : std::to_string(d);
}

// Writes the interest amount as a zero-filled whole number with CasasDecimaisMoraJuros implied
// decimals. An amount of 1.5 gives 150 with two decimals and 150000 with five. A negative setting
// counts as no decimals.
std::string TRUDaBancoClass::ValorMoraJurosEmCampo(int largura, const TRUDaTitulo& t) {
  // Beyond the four places the amount holds, the digits are exact zeros.
  std::int64_t v = t.ValorMoraJuros.raw();
  if (CasasDecimaisMoraJuros <= rtl::Decimal::kPlaces)
    v = t.ValorMoraJuros.scaled(std::max(CasasDecimaisMoraJuros, 0), rtl::Rounding::HalfEven);
  else
    for (int i = rtl::Decimal::kPlaces; i < CasasDecimaisMoraJuros; ++i) v *= 10;
  return IntZero(v, static_cast<std::size_t>(largura));
}

std::string TRUDaBancoClass::DoctoDigitoNossoNumero(const TRUDaTitulo& t) { return t.Carteira() + t.NossoNumero(); }

// Reads what the last Calcular left in Modulo, so it makes sense only straight after one. A layout
// that prints a letter for some digit replaces this method alone.
std::string TRUDaBancoClass::TextoDigitoFinal() { return std::to_string(Modulo.DigitoFinal); }

std::string TRUDaBancoClass::DefineCampoLivreCodigoBarras(TRUDaTitulo&) { return {}; }

// When the bank issues the slip it also assigns the number, so the field goes out as zeros of the
// full width with digit "0". Otherwise the title's own number is sent, and a digit is computed
// only if that number is not empty.
void TRUDaBancoClass::NossoNumeroEDigitoRemessa(std::string& nossoNumero, std::string& digito, const TRUDaTitulo& t) {
  nossoNumero = "0";
  digito = "0";
  if (Cedente().ResponEmissao == TRUDaResponEmissao::tbBancoEmite) {
    int n = CalcularTamMaximoNossoNumero(t.Carteira(), t.NossoNumero(), "");
    nossoNumero = std::string(static_cast<std::size_t>(std::max(n, 0)), '0');
    digito = "0";
  } else {
    nossoNumero = t.NossoNumero();
    digito = t.NossoNumero().empty() ? "0" : CalcularDigitoVerificador(t);
  }
}

namespace {
bool soDigitos(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// The length and the kind of content are both put in the message because a wrong agreement,
// portfolio or number usually shows up as a free field of the wrong size or with a letter in it.
ERUDaBoletoException erroCodigoBarras(const std::string& banco, std::size_t tamanho, bool digitos) {
  return ERUDaBoletoException("Código de barras do " + banco + " inválido: " + std::to_string(tamanho) +
                              (digitos ? " dígitos" : " caracteres, não só dígitos") +
                              "; o código de barras tem 44 dígitos. Confira convênio, carteira e nosso número.");
}
}  // namespace

void TRUDaBancoClass::ConferirCodigoBarras(const std::string& codigo) const {
  if (codigo.size() != 44 || !soDigitos(codigo)) throw erroCodigoBarras(Nome, Len(codigo), soDigitos(codigo));
}

std::string TRUDaBancoClass::CodigoBarrasComDigito(const std::string& corpo) {
  // Checked before the digit is placed: the message names the length the barcode would have.
  if (corpo.size() != 43 || !soDigitos(corpo)) throw erroCodigoBarras(Nome, Len(corpo) + 1, soDigitos(corpo));
  // The digit goes into the fifth place, after the three digits of the bank and the currency
  // digit. It is computed over the body without that place, so the 43 digits must be complete
  // before this step.
  const std::string codigo = corpo.substr(0, 4) + DigitoVerificadorCodigoBarras(corpo) + corpo.substr(4);
  ConferirCodigoBarras(codigo);  // a layout's own check digit of more than one character
  return codigo;
}

// Gives the amount as ten digits of centavos. Half-even rounding applies to places beyond the
// second, so 10.125 becomes 1012. A larger amount throws, since an eleventh digit would shift the
// rest of the barcode.
std::string TRUDaBancoClass::ValorCodigoBarras(const TRUDaTitulo& t) {
  const std::int64_t centavos = t.ValorDocumento().scaled(2, rtl::Rounding::HalfEven);
  if (centavos > 9999999999LL)
    throw ERUDaBoletoException("Valor do documento acima do máximo do código de barras (99.999.999,99)");
  return IntZero(centavos, 10);
}

std::string TRUDaBancoClass::MontarCodigoBarras(TRUDaTitulo& t) {
  std::string fator = FatorDeVencimento(t.Vencimento());
  std::string valor = ValorCodigoBarras(t);
  std::string livre = DefineCampoLivreCodigoBarras(t);
  // Bank, currency, factor and amount take 3 + 1 + 4 + 10 = 18 places, so the free field must
  // bring exactly 25 to reach 43. The base class returns an empty one, and the check then throws
  // with a length of 19.
  return CodigoBarrasComDigito(IntZero(Numero, 3) + "9" + fator + valor + livre);
}

std::string TRUDaBancoClass::MontarCampoNossoNumero(TRUDaTitulo& t) { return t.NossoNumero(); }

// Rearranges the 44 digits into five groups. The first three carry a check digit of their own,
// while the general digit and the 14 digits of factor and amount follow without one. That makes 10
// + 11 + 11 + 1 + 14 = 47 digits, plus dots and spaces.
std::string TRUDaBancoClass::MontarLinhaDigitavel(const std::string& codigoBarras, TRUDaTitulo*) {
  // A barcode shorter than 44 digits is read as if filled with zeros, so that a
  // truncated code gives a line of the right shape instead of reading past its end.
  std::string b = PadRight(codigoBarras, 44, '0');
  // Cuts by 1-based, inclusive positions, as barcode layouts are described: B(20, 24) is five
  // digits long.
  auto B = [&](std::size_t i, std::size_t j) { return b.substr(i - 1, j - i + 1); };
  // These settings stay in Modulo after the return. Any other calculation has to begin with
  // CalculoPadrao, as the two digit methods of this class do.
  Modulo.FormulaDigito = TRUDaCalcDigFormula::frModulo10;
  Modulo.MultiplicadorInicial = 1;
  Modulo.MultiplicadorFinal = 2;
  Modulo.MultiplicadorAtual = 2;
  auto dv = [&](const std::string& doc) {
    Modulo.Documento = doc;
    Modulo.Calcular();
    return std::to_string(Modulo.DigitoFinal);
  };
  std::string d1 = B(1, 3) + "9" + B(20, 24);
  std::string campo1 = d1.substr(0, 5) + "." + d1.substr(5, 4) + dv(d1);
  std::string d2 = B(25, 34);
  std::string campo2 = d2.substr(0, 5) + "." + d2.substr(5, 5) + dv(d2);
  std::string d3 = B(35, 44);
  std::string campo3 = d3.substr(0, 5) + "." + d3.substr(5, 5) + dv(d3);
  return campo1 + " " + campo2 + " " + campo3 + " " + B(5, 5) + " " + B(6, 19);
}

std::string TRUDaBancoClass::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + "-" + c.AgenciaDigito + "/" + c.Conta() + "-" + c.ContaDigito;
}

std::string TRUDaBancoClass::MontarCampoCarteira(TRUDaTitulo& t) { return t.Carteira(); }

// --- record value hooks ----------------------------------------------------------------

std::string TRUDaBancoClass::DefineEspecieDoc(const TRUDaTitulo& t) {
  // The same abbreviation has different codes in the two record formats: "DM" is "02" in the 240
  // table and "01" in the 400 one. The tables must therefore be kept apart.
  static const char* const k240[][2] = {{"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"},  {"DSI", "05"},
                                        {"DR", "06"},  {"LC", "07"},  {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"},
                                        {"NCR", "11"}, {"NP", "12"},  {"NPR", "13"}, {"TM", "14"},  {"TS", "15"},
                                        {"NS", "16"},  {"RC", "17"},  {"FAT", "18"}, {"ND", "19"},  {"AP", "20"},
                                        {"ME", "21"},  {"PC", "22"},  {"NF", "23"},  {"DD", "24"},  {"CPR", "25"}};
  static const char* const k400[][2] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"CS", "04"},  {"REC", "05"},
                                        {"LC", "10"}, {"ND", "11"}, {"DS", "12"}, {"BDP", "32"}, {"OU", "99"}};
  std::string e = UpperCase(t.EspecieDoc);
  if (Layout() == TRUDaLayoutRemessa::c240) {
    for (const auto& p : k240)
      if (e == p[0]) return p[1];
    return "99";
  }
  for (const auto& p : k400)
    if (e == p[0]) return p[1];
  // An abbreviation missing from the 400 table goes out as the title has it, so a title may carry
  // the bank's code directly. The 240 branch above sends "99" instead.
  return t.EspecieDoc;
}

// Two places wide, unlike the guarantor's code below, which has one. The two are not
// interchangeable in a fixed-width record.
std::string TRUDaBancoClass::CodigoTipoPessoaSacado(const TRUDaTitulo& t) {
  switch (t.Sacado().Pessoa) {
    case TRUDaPessoa::pFisica: return "01";
    case TRUDaPessoa::pJuridica: return "02";
    default: return "99";
  }
}

std::string TRUDaBancoClass::CodigoTipoPessoaAvalista(const TRUDaTitulo& t) {
  switch (t.Sacado().SacadoAvalista().Pessoa) {
    case TRUDaPessoa::pFisica: return "1";
    case TRUDaPessoa::pJuridica: return "2";
    case TRUDaPessoa::pOutras: return "9";
    default: return "0";
  }
}

std::string TRUDaBancoClass::CodigoCarteiraEnvio(const TRUDaTitulo& t) {
  return t.CarteiraEnvio == TRUDaCarteiraEnvio::tceCedente ? "2" : "1";
}

namespace {
std::string dias2(std::int64_t dias) { return Copy(PadLeft(std::to_string(dias), 2, '0'), 1, 2); }
// An empty instruction becomes "00", the value InstrucoesProtestoBaixa takes as not given.
std::string instrucao(const std::string& v) { return PadLeft(Trim(v), 2, '0'); }
}  // namespace

// Fills four places, and the first case that applies wins: protest, occurrence "31", write-off,
// then the two instructions side by side. With the due date on 10 March, protest on 15 March and
// no first instruction, the result is "0605": the default code "06" and five days.
std::string TRUDaBancoClass::InstrucoesProtestoBaixa(const TRUDaTitulo& t) {
  std::string i1 = instrucao(t.Instrucao1), i2 = instrucao(t.Instrucao2);
  if (DaySerial(t.DataProtesto()) > 0 && t.DataProtesto() > t.Vencimento())
    return (i1 == "00" ? "06" : i1) + dias2(DaysBetween(t.Vencimento(), t.DataProtesto()));
  // The base class answers "01" for every occurrence, so this case arises only with a layout that
  // has its own code table.
  if (TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo) == "31") return "9999";
  // Uses the second instruction in front of the days, where protest uses the first. With "18" and
  // a write-off 40 days after the due date the result is "1840".
  if (DaySerial(t.DataBaixa) > 0 && t.DataBaixa > t.Vencimento())
    return i2 + dias2(DaysBetween(t.Vencimento(), t.DataBaixa));
  return i1 + i2;
}

std::string TRUDaBancoClass::CodigoCaracTitulo(const TRUDaTitulo& t) {
  switch (t.CaracTitulo) {
    case TRUDaCaracTitulo::tcVinculada: return "2";
    case TRUDaCaracTitulo::tcCaucionada: return "3";
    case TRUDaCaracTitulo::tcDescontada: return "4";
    case TRUDaCaracTitulo::tcVendor: return "5";
    default: return "1";
  }
}

std::string TRUDaBancoClass::CodigoNegativacaoProtesto(const TRUDaTitulo& t) {
  switch (t.Adicionais().CodigoNegativacao) {
    case TRUDaCodigoNegativacao::cnProtestarCorrido: return "1";
    case TRUDaCodigoNegativacao::cnProtestarUteis: return "2";
    case TRUDaCodigoNegativacao::cnNaoProtestar: return "3";
    case TRUDaCodigoNegativacao::cnNegativar: return "7";
    case TRUDaCodigoNegativacao::cnNaoNegativar: return "8";
    default: return "0";
  }
}

std::string TRUDaBancoClass::CodigoTipoDiasProtesto(const TRUDaTitulo& t) {
  return t.TipoDiasProtesto() == TRUDaTipoDiasIntrucao::diUteis ? "2" : "1";
}

std::string TRUDaBancoClass::LetraAceiteAN(const TRUDaTitulo& t) { return t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N"; }
std::string TRUDaBancoClass::LetraAceiteSN(const TRUDaTitulo& t) { return t.Aceite == TRUDaAceiteTitulo::atSim ? "S" : "N"; }

// A code set on the title takes precedence over everything else. Otherwise "2" stands for monthly
// interest, "1" for any other positive interest and "3" for none.
std::string TRUDaBancoClass::CodigoJurosMora(const TRUDaTitulo& t) {
  if (!t.CodigoMora().empty()) return t.CodigoMora();
  if (t.ValorMoraJuros.isPositive())
    return (t.CodigoMoraJuros == TRUDaCodigoJuros::cjTaxaMensal || t.CodigoMoraJuros == TRUDaCodigoJuros::cjValorMensal)
               ? "2"
               : "1";
  return "3";
}

std::string TRUDaBancoClass::DataJurosMora(const TRUDaTitulo& t, const std::string& formato) {
  if (t.ValorMoraJuros.isPositive() && !t.DataMoraJuros.isNull()) return FormatDate(t.DataMoraJuros, formato);
  // One zero for each character of the format keeps the field at its width: "ddmmyyyy" gives eight
  // zeros. The discount and fine dates below follow the same rule.
  return std::string(formato.size(), '0');
}

std::string TRUDaBancoClass::CodigoDescontoTitulo(const TRUDaTitulo& t) {
  if (t.ValorDesconto.isPositive()) return t.TipoDesconto == TRUDaTipoDesconto::tdPercentualAteDataInformada ? "2" : "1";
  return "0";
}

std::string TRUDaBancoClass::DefineDataDesconto(const TRUDaTitulo& t, const std::string& formato) {
  if (t.ValorDesconto.isPositive() && !t.DataDesconto.isNull()) return FormatDate(t.DataDesconto, formato);
  return std::string(formato.size(), '0');
}

std::string TRUDaBancoClass::CodigoMultaTitulo(const TRUDaTitulo& t) { return t.PercentualMulta.isPositive() ? "2" : "0"; }

// Prefers the fine date of the title and falls back to the day after the due date, so a title due
// on 30 April without a fine date is fined from 1 May.
std::string TRUDaBancoClass::DataMultaTitulo(const TRUDaTitulo& t, const std::string& formato) {
  if (t.PercentualMulta.isPositive()) {
    if (!t.DataMulta.isNull()) return FormatDate(t.DataMulta, formato);
    // Without a due date there is no day after it: the date stays empty (zeros), as the
    // layouts allow, instead of a day computed from no date.
    if (DaySerial(t.Vencimento()) > 0) return FormatDate(t.Vencimento().addDays(1), formato);
  }
  return std::string(formato.size(), '0');
}

std::string TRUDaBancoClass::DefineNossoNumeroRetorno(std::string_view linha) {
  // In this class both widths are TamanhoMaximoNossoNum. They differ only for a layout that says
  // its files carry a shorter number, and LerNossoNumeroCompleto then ignores that shorter width.
  // A negative width is read as 0 below, since as an unsigned length it would be enormous.
  int largura = RUDaBoleto().LerNossoNumeroCompleto ? TamanhoMaximoNossoNum : TamanhoNossoNumeroArquivo();
  return Col(linha, static_cast<std::size_t>(DefinePosicaoNossoNumeroRetorno()),
             static_cast<std::size_t>(std::max(largura, 0)));
}

std::string TRUDaBancoClass::NossoNumeroEmitido(const std::string& doRetorno) { return doRetorno; }

int TRUDaBancoClass::TamanhoContaArquivo() { return TamanhoConta; }
int TRUDaBancoClass::TamanhoAgenciaArquivo() { return TamanhoAgencia; }
// Positions in these hooks count from 1, as Col expects, and depend on the record format chosen in
// the slip component.
int TRUDaBancoClass::DefinePosicaoNossoNumeroRetorno() { return Layout() == TRUDaLayoutRemessa::c240 ? 46 : 71; }
int TRUDaBancoClass::TamanhoNossoNumeroArquivo() { return TamanhoMaximoNossoNum; }
int TRUDaBancoClass::PosicaoCarteiraArquivo() { return Layout() == TRUDaLayoutRemessa::c240 ? 39 : 22; }

// Puts slashes between the parts of a date written as day, month and four-digit year: "05032024"
// at position 138 gives "05/03/2024". Nothing is checked here, so a blank column gives blanks
// between the slashes.
std::string TRUDaBancoClass::DataOcorrenciaSegmentoU(std::string_view linha) {
  return Col(linha, 138, 2) + "/" + Col(linha, 140, 2) + "/" + Col(linha, 142, 4);
}
std::string TRUDaBancoClass::DefineSeuNumeroRetorno240(std::string_view linha) { return Col(linha, 106, 25); }
std::string TRUDaBancoClass::DefinerCnpjCPFRetorno240(std::string_view linha) { return fiscal::DocumentoSemMascara(Col(linha, 19, 14)); }
std::string TRUDaBancoClass::DefineNumeroDocumentoRetorno240(std::string_view linha) {
  return Col(linha, 59, static_cast<std::size_t>(std::max(TamanhoNumeroDocumento, 0)));
}

// Reads five two-character reason codes, at positions 214, 216, 218, 220 and 222, and skips blanks
// and "00". The occurrence type of the title must be set before the call, because the description
// of a code depends on it.
void TRUDaBancoClass::DefineRejeicaoComplementoRetorno(std::string_view linha, TRUDaTitulo& t) {
  for (std::size_t pos = 214; pos <= 222; pos += 2) {
    std::string m = Col(linha, pos, 2);
    std::string tm = Trim(m);
    if (tm.empty() || tm == "00") continue;
    // Code and description are added together so that the two lists stay parallel. The code keeps
    // its text as read, while the lookup takes its number, or 0 when it is not numeric.
    t.MotivoRejeicaoComando.push_back(m);
    t.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(m, 0))));
  }
}

void TRUDaBancoClass::DefineCanalLiquidacaoRetorno240(std::string_view, TRUDaTitulo&) {}

std::string TRUDaBancoClass::CodigoTipoInscricaoCedente() {
  return Cedente().TipoInscricao == TRUDaPessoaCedente::pJuridica ? "2" : "1";
}

std::string TRUDaBancoClass::CodigoResponEmissao() {
  switch (Cedente().ResponEmissao) {
    case TRUDaResponEmissao::tbBancoEmite: return "1";
    case TRUDaResponEmissao::tbBancoReemite: return "4";
    case TRUDaResponEmissao::tbBancoNaoReemite: return "5";
    default: return "2";
  }
}

std::string TRUDaBancoClass::CampoConvenio240(int largura) {
  return PadLeft(Cedente().Convenio, static_cast<std::size_t>(largura), '0');
}
std::string TRUDaBancoClass::CampoDigitoAgencia240() { return PadLeft(Cedente().AgenciaDigito, 1, '0'); }
std::string TRUDaBancoClass::CampoDigitoConta240() { return PadLeft(Cedente().ContaDigito, 1, '0'); }
std::string TRUDaBancoClass::CampoDigitoAgenciaConta240() {
  return PadLeft(Cedente().DigitoVerificadorAgenciaConta, 1, ' ');
}
// The three parts add up to 20 + 20 + 29 = 69 positions. The mark is padded to its own 20, so
// another text of up to that length leaves the rest of the header in place.
std::string TRUDaBancoClass::CampoReservadoHeader240() {
  return Replicate(' ', 20) + PadRight("REMESSA-PRODUCAO", 20) + Replicate(' ', 29);
}
std::string TRUDaBancoClass::CodigoCedenteHeader240() { return {}; }
std::string TRUDaBancoClass::CodigoTipoDocumento() { return Cedente().TipoDocumento == 2 ? "2" : "1"; }

// --- mandatory data --------------------------------------------------------------------

void TRUDaBancoClass::EhObrigatorioAgencia() {
  if (Cedente().Agencia().empty()) throw ERUDaBoletoException("Agência não informada");
}
void TRUDaBancoClass::EhObrigatorioAgenciaDV() {
  if (Cedente().AgenciaDigito.empty()) throw ERUDaBoletoException("Dígito da agência não informado");
}
void TRUDaBancoClass::EhObrigatorioConta() {
  if (Cedente().Conta().empty()) throw ERUDaBoletoException("Conta não informada");
}
void TRUDaBancoClass::EhObrigatorioContaDV() {
  if (Cedente().ContaDigito.empty()) throw ERUDaBoletoException("Dígito da conta não informado");
}
void TRUDaBancoClass::EhObrigatorioNomeBeneficiario() {
  if (Cedente().Nome.empty()) throw ERUDaBoletoException("Nome do cedente não informado");
}

// --- nosso número, codes ---------------------------------------------------------------

std::string TRUDaBancoClass::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  // Starts from the standard settings and then applies only the layout's multipliers that are
  // above zero, so 0 means keeping the standard. A layout usually needs to change just the text
  // taken in by DoctoDigitoNossoNumero or the digit given out by TextoDigitoFinal.
  Modulo.CalculoPadrao();
  if (ModuloMultiplicadorInicial > 0) Modulo.MultiplicadorInicial = ModuloMultiplicadorInicial;
  if (ModuloMultiplicadorFinal > 0) Modulo.MultiplicadorFinal = ModuloMultiplicadorFinal;
  if (ModuloMultiplicadorAtual > 0) Modulo.MultiplicadorAtual = ModuloMultiplicadorAtual;
  Modulo.Documento = DoctoDigitoNossoNumero(t);
  Modulo.Calcular();
  return TextoDigitoFinal();
}

int TRUDaBancoClass::CalcularTamMaximoNossoNumero(const std::string&, const std::string&, const std::string&) {
  return TamanhoMaximoNossoNum;
}

std::string TRUDaBancoClass::TipoDescontoToString(TRUDaTipoDesconto v) {
  // The code is the ordinal of the enum value, so reordering or inserting values in
  // TRUDaTipoDesconto changes what is written.
  return std::to_string(static_cast<int>(v));
}

// From here to TipoOcorrenciaToCodRemessa stand the defaults of a bank without tables: empty
// descriptions, toRemessaRegistrar for any code read and "01" for any occurrence sent.
std::string TRUDaBancoClass::TipoOcorrenciaToDescricao(TO) { return {}; }
TO TRUDaBancoClass::CodOcorrenciaToTipo(int) { return TO::toRemessaRegistrar; }
std::string TRUDaBancoClass::TipoOcorrenciaToCod(TO) { return {}; }
std::string TRUDaBancoClass::CodMotivoRejeicaoToDescricao(TO, int) { return {}; }
std::string TRUDaBancoClass::CodMotivoRejeicaoToDescricao(TO, const std::string&) { return {}; }
std::string TRUDaBancoClass::CompOcorrenciaOutrosDadosToDescricao(TRUDaComplementoOcorrenciaOutrosDados) { return {}; }
std::string TRUDaBancoClass::CompOcorrenciaOutrosDadosToCodigo(TRUDaComplementoOcorrenciaOutrosDados) { return {}; }
TO TRUDaBancoClass::CodOcorrenciaToTipoRemessa(int) { return TO::toRemessaRegistrar; }
std::string TRUDaBancoClass::TipoOcorrenciaToCodRemessa(TO) { return "01"; }

// --- interest, fine, file name, return check -------------------------------------------

rtl::Decimal TRUDaBancoClass::CalcularPadraoJuros(const TRUDaTitulo& t) {
  // Monthly interest, told by the enum or by the title's code "2" or "B", is returned as stored.
  // Otherwise the stored value is a percentage of the document value, rounded to centavos: 0.03 on
  // 1000.00 gives 0.30.
  if (t.CodigoMoraJuros == TRUDaCodigoJuros::cjTaxaMensal || t.CodigoMoraJuros == TRUDaCodigoJuros::cjValorMensal ||
      t.CodigoMora() == "2" || t.CodigoMora() == "B")
    return t.ValorMoraJuros;
  return t.ValorDocumento().percent(t.ValorMoraJuros, 2, rtl::Rounding::HalfEven);
}

rtl::Decimal TRUDaBancoClass::CalcularPadraoMulta(const TRUDaTitulo& t) {
  return t.MultaValorFixo ? t.PercentualMulta.times(rtl::Decimal::fromInt(100), 4) : t.PercentualMulta;
}

// Expresses the fine as a percentage even when it is stored as a fixed amount: 5.00 on a document
// of 250.00 gives 500 / 250 = 2. A fixed fine on a document without a positive value gives zero,
// which also avoids dividing by zero.
rtl::Decimal TRUDaBancoClass::PercentualMultaSobreValor(const TRUDaTitulo& t, int casas) {
  if (!t.MultaValorFixo) return t.PercentualMulta.round(casas, rtl::Rounding::HalfEven);
  if (!t.ValorDocumento().isPositive()) return rtl::Decimal();
  return t.PercentualMulta.times(rtl::Decimal::fromInt(100), 4).dividedBy(t.ValorDocumento(), casas, rtl::Rounding::HalfEven);
}

// A configured name is used as it is, even if that file exists. Otherwise the first free name of
// the day is taken, such as cb050301.rem for the first file of 5 March, up to number 99. The name
// is only looked up, not reserved: until the file is written, a second call returns the same one.
std::string TRUDaBancoClass::CalcularNomeArquivoRemessa() {
  TRUDaBoleto& b = RUDaBoleto();
  const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
  if (!b.NomeArqRemessa.empty()) return b.DirArqRemessa + sep + b.NomeArqRemessa;
  std::string prefixo = b.DirArqRemessa + sep + "cb" + FormatDate(DataHoraRemessa().date, "ddmm");
  for (int n = 1; n <= 99; ++n) {
    std::string nome = prefixo + IntZero(n, 2) + ".rem";
    std::error_code ec;
    if (!std::filesystem::exists(nome, ec)) return nome;
  }
  throw ERUDaBoletoException("Todos os nomes de arquivo de remessa do dia já existem em: " + b.DirArqRemessa);
}

void TRUDaBancoClass::ZerarContadoresRemessa() {
  QtdRegsLote = 0;
  QtdRegsCobranca = 0;
  VlrRegsCobranca = rtl::Decimal();
}

// While a remittance is being generated this is the moment it began, so all its records carry one
// date and time even if midnight passes. Outside of that it is the current time.
rtl::DateTime TRUDaBancoClass::DataHoraRemessa() const {
  return dataHoraRemessa_.isNull() ? RUDaBoleto().Agora() : dataHoraRemessa_;
}

TStringList TRUDaBancoClass::GerarRegistrosRemessa(int numeroRemessa, std::string& nomeArquivo) {
  TStringList itens;
  GerarRegistrosRemessa(numeroRemessa, nomeArquivo, [&](std::string& item) { itens.push_back(std::move(item)); });
  return itens;
}

// Writes header, titles and trailer in order and hands each item to `consumir` as soon as no
// writer needs it, so a large remittance is not held in memory whole. `nomeArquivo` is set before
// the first item is handed over. If a title throws, the items before it may already have been
// consumed, and the caller must discard them.
void TRUDaBancoClass::GerarRegistrosRemessa(int numeroRemessa, std::string& nomeArquivo,
                                            const std::function<void(std::string& item)>& consumir) {
  TRUDaBoleto& b = RUDaBoleto();
  dataHoraRemessa_ = b.Agora();
  // Clears the fixed moment on every way out, exceptions included. Otherwise later calls of
  // DataHoraRemessa would keep answering with the time of this remittance.
  struct Fim {
    rtl::DateTime& dataHora;
    ~Fim() { dataHora = {}; }
  } fim{dataHoraRemessa_};
  // The counters belong to the object and would otherwise carry the totals of the previous
  // remittance into this trailer.
  ZerarContadoresRemessa();
  const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
  nomeArquivo = b.NomeArqRemessa.empty() ? CalcularNomeArquivoRemessa() : b.DirArqRemessa + sep + b.NomeArqRemessa;
  // The writers number their records by the size of the list, and some read its last
  // item: the list keeps every position, and what is handed over is left empty.
  TListadeBoletos& titulos = b.ListadeBoletos();
  TStringList itens;
  itens.reserve(2 * static_cast<std::size_t>(titulos.Count()) + 2);  // most layouts write one or two a title
  std::size_t entregues = 0;
  auto entregarAte = [&](std::size_t fim) {
    for (; entregues < fim; ++entregues) {
      consumir(itens[entregues]);
      // Swapping with an empty string releases the memory at once, which clearing the text need
      // not do. The item stays in the list, so the size and the record numbers do not change.
      std::string().swap(itens[entregues]);
    }
  };
  // Holds back the newest item because the next writer may read it. It runs before each writer, so
  // at that moment every earlier position is already empty.
  auto todosMenosOUltimo = [&] { entregarAte(itens.empty() ? 0 : itens.size() - 1); };
  if (Layout() == TRUDaLayoutRemessa::c240) {
    itens.push_back(GerarRegistroHeader240(numeroRemessa));
    for (auto& t : titulos) {
      todosMenosOUltimo();
      itens.push_back(GerarRegistroTransacao240(*t));
    }
    todosMenosOUltimo();
    // The trailer receives the list before its own item is added. It can rely on the size and on
    // the last item, but not on the text of the earlier ones.
    itens.push_back(GerarRegistroTrailler240(itens));
  } else {
    GerarRegistroHeader400(numeroRemessa, itens);
    for (auto& t : titulos) {
      todosMenosOUltimo();
      GerarRegistroTransacao400(*t, itens);
    }
    todosMenosOUltimo();
    // The 400 writers add to the list themselves and may add several items for one title, whereas
    // each 240 writer returns a single item that is added here.
    GerarRegistroTrailler400(itens);
  }
  entregarAte(itens.size());
}

namespace {
// A record in capitals: see MaiusculasDoRegistro.
std::string maiusculas(std::string r, bool semAcentos, bool acentuadas) {
  // A true result ends the work in place, the cheap path for a record without accents.
  if (MaiusculasASCIIEm(r)) return r;
  // Accents are removed before the second pass, so that letters which had one are capitalised too.
  // When they are kept, only `acentuadas` sends the record through UpperCase.
  if (semAcentos) {
    r = RemoveAccents(r);
    MaiusculasASCIIEm(r);
    return r;
  }
  return acentuadas ? UpperCase(r) : r;
}
}  // namespace

std::string TRUDaBancoClass::MaiusculasDoRegistro(std::string registro) const {
  return maiusculas(std::move(registro), RUDaBoleto().RemoveAcentosArqRemessa, false);
}

std::string TRUDaBancoClass::MaiusculasAcentuadasDoRegistro(std::string registro) const {
  return maiusculas(std::move(registro), RUDaBoleto().RemoveAcentosArqRemessa, true);
}

// Checks that a return belongs to the configured assignor. It either returns true or throws, and
// never returns false. With LeCedenteRetorno set nothing is compared.
bool TRUDaBancoClass::ValidarDadosRetorno(const std::string& agencia, const std::string& conta,
                                          const std::string& cnpjcpf, bool validaCodCedente) {
  if (RUDaBoleto().LeCedenteRetorno) return true;
  const TRUDaCedente& c = Cedente();
  if (!cnpjcpf.empty() && cnpjcpf != fiscal::DocumentoSemMascara(c.CNPJCPF()))
    throw ERUDaBoletoException("CNPJ\\CPF: " + cnpjcpf + " do arquivo não corresponde aos dados do Cedente!");
  // An empty account skips the branch check as well, since both are compared only inside this
  // block.
  if (!conta.empty()) {
    bool ok;
    if (validaCodCedente) {
      // Compared as numbers, so leading zeros do not count: "00123" in the file matches "123".
      ok = StrToIntDef(agencia, 0) == StrToIntDef(Digits(c.Agencia()), 0) &&
           StrToIntDef(conta, 0) == StrToIntDef(Digits(c.CodigoCedente), 0);
    } else {
      std::string digitosConta = Digits(c.Conta());
      // The account is compared as text with the end of the configured one: "12345" in the file
      // matches a configured "0012345". The reverse does not match, because a file account longer
      // than the configured one has no equal ending.
      ok = StrToIntDef(agencia, 0) == StrToIntDef(Digits(c.Agencia()), 0) &&
           conta == Right(digitosConta, Len(conta));
    }
    if (!ok)
      throw ERUDaBoletoException("Agencia: " + agencia + " \\ Conta: " + conta +
                                 " do arquivo não correspondem aos dados do Cedente!");
  }
  return true;
}

}  // namespace boleto
