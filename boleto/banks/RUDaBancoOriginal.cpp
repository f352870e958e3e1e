/*
 * Builds the printed fields, barcode and CNAB 400 records of bank 212 and reads its CNAB 400
 * return. One check digit, computed from agency, wallet and nosso número, serves the printed
 * number, the barcode and the detail record, and one 15-character company identification serves
 * the header and the details. Writing a title may add two records, the detail and then a message
 * record, both numbered from the size of the list, so they must be appended in that order. When a
 * return is read, the occurrence type is stored in the title first, because the reading of the
 * rejection codes depends on it.
 */
#include "boleto/banks/RUDaBancoOriginal.h"

#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/RUDaRetornoTitulo400.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// Gives the amount in cents, zero-filled to n digits, with a half cent going to the even
// neighbour: 0.125 becomes 12 cents.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
}  // namespace

// TamanhoMaximoNossoNum is used for padding in the digit calculation and as the number of columns
// read back from a return detail, so changing it affects both directions.
TRUDaBancoOriginal::TRUDaBancoOriginal(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Nome = "ORIGINAL";
  Numero = 212;
  Digito = 7;
  TamanhoMaximoNossoNum = 10;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 3;
}

std::string TRUDaBancoOriginal::GetLocalPagamento() { return "Pagavel em qualquer banco até o vencimento."; }

std::string TRUDaBancoOriginal::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  // Modulo keeps its settings between calls, so the reset must come before the lines that choose
  // modulo 10 and the multipliers 2 and 1.
  Modulo.CalculoPadrao();
  Modulo.FormulaDigito = TRUDaCalcDigFormula::frModulo10;
  Modulo.MultiplicadorInicial = 2;
  Modulo.MultiplicadorFinal = 1;
  Modulo.MultiplicadorAtual = 0;
  // With an agency of 4, a wallet of 3 and a number of 10, the digit covers 17 positions. The
  // padding matters: a shorter number would change the weights that the digits meet, and so the
  // result.
  Modulo.Documento = Cedente().Agencia() + t.Carteira() +
                     PadLeft(t.NossoNumero(), static_cast<std::size_t>(TamanhoMaximoNossoNum), '0');
  Modulo.Calcular();
  return std::to_string(Modulo.DigitoFinal);
}

std::string TRUDaBancoOriginal::MontarCampoNossoNumero(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // The agency digit follows the agency with no separator. Agency "0001" with digit "9", wallet
  // "121" and number "12345" print as "00019/121/0000012345-" followed by the check digit.
  return c.Agencia() + c.AgenciaDigito + "/" + t.Carteira() + "/" + PadLeft(t.NossoNumero(), 10, '0') + "-" +
         CalcularDigitoVerificador(t);
}

std::string TRUDaBancoOriginal::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + c.AgenciaDigito + "/" + c.CodigoCedente;
}

std::string TRUDaBancoOriginal::MontarCodigoBarras(TRUDaTitulo& t) {
  // An empty, non-numeric or all-zero number reads as 0 and is refused before a barcode is built
  // from it.
  if (StrToIntDef(t.NossoNumero(), 0) == 0)
    throw ERUDaBoletoException("Banco " + Nome + ":: Nosso Número não Informado");
  // The free field needs 25 positions: agency 4, wallet 3, operation 7, nosso número 10 and its
  // digit 1. None of these is padded here, so each must already have its full width.
  const TRUDaCedente& c = Cedente();
  // The operation is used as typed: one that is not 7 digits is refused with the barcode.
  return CodigoBarrasComDigito(IntZero(Numero, 3) + "9" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) +
                               c.Agencia() + t.Carteira() + c.Operacao + t.NossoNumero() +
                               CalcularDigitoVerificador(t));
}

std::string TRUDaBancoOriginal::MontarCampoIdentificacaoEmpresa() {
  const TRUDaCedente& c = Cedente();
  // The header and the detail fill this to 20 columns, which leaves five blanks after the
  // operation.
  return "090" + PadLeft(c.Agencia(), 4, '0') + PadLeft(c.AgenciaDigito, 1, '0') + PadLeft(c.Operacao, 7, '0');
}

int TRUDaBancoOriginal::DiasProtesto(const TRUDaTitulo& t) {
  // Days set on the title win over the protest date. Without them, a due date of the 10th and a
  // protest date of the 15th give 5; with neither, the result is 0, which the detail record treats
  // as no protest.
  if (t.DiasDeProtesto() != 0) return t.DiasDeProtesto();
  if (DaySerial(t.DataProtesto()) > 0) return static_cast<int>(DaysBetween(t.Vencimento(), t.DataProtesto()));
  return 0;
}

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaBancoOriginal::GerarRegistroHeader400(int, TStringList& remessa) {
  // The fields run from column 1 to 400 without gaps. The sequential is fixed at 000001, so this
  // record has to open the list.
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 20, PadRight(MontarCampoIdentificacaoEmpresa(), 20), "Identificação da empresa")
   (47, 30, PadRight(Cedente().Nome, 30), "Nome")(77, 3, IntZero(Numero, 3), "Banco")
   (80, 15, PadRight("BANCO ORIGINAL", 15), "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data de gravação")(101, 294, Replicate(' ', 294), "Brancos")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

void TRUDaBancoOriginal::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  // A fixed fine is sent as such (code 1), as Banco Industrial do Brasil's layout does;
  // only a percentage is coded 2.
  std::string codigoMulta = "0";
  std::int64_t multa = 0;
  if (t.MultaValorFixo && t.PercentualMulta.isPositive()) {
    codigoMulta = "1";
    multa = t.ValorDocumento().percent(t.PercentualMulta, 2, rtl::Rounding::HalfEven).scaled(2);
  } else if (t.PercentualMulta.isPositive()) {
    codigoMulta = "2";
    // The percentage keeps two decimals without a separator: 2% becomes 200, written as
    // "0000000000200".
    multa = t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven);
  }
  // The match is exact, with no trimming or change of case, and whatever is not listed goes out as
  // "99".
  const std::string e = t.EspecieDoc;
  const std::string especie = e == "DM"   ? "01"
                              : e == "NP" ? "02"
                              : e == "CH" ? "03"
                              : e == "LC" ? "04"
                              : e == "RC" ? "05"
                              : e == "AP" ? "08"
                              : e == "DS" ? "12"
                                          : "99";
  // Used in two fields that have to agree: with days, the instruction is "0000" and columns
  // 392-393 carry the number; without them, the instruction is "1000" and those columns are "00".
  const int dias = DiasProtesto(t);
  // Issue and reissue by the bank both give "1" at column 108; any other choice gives "D".
  const bool bancoEmite = c.ResponEmissao == TRUDaResponEmissao::tbBancoEmite ||
                          c.ResponEmissao == TRUDaResponEmissao::tbBancoReemite;
  TRegistroCNAB r("detalhe tipo 1", &t);
  // Accents are removed before padding, so the width is measured on the text that is actually
  // written. The sequential counts whatever is already in the list, including the message records
  // of earlier titles.
  r(1, 1, "1", "Identificação")(2, 2, c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "01" : "02", "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")
   (18, 20, PadRight(MontarCampoIdentificacaoEmpresa(), 20), "Identificação da empresa")
   (38, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")(63, 10, PadLeft(t.NossoNumero(), 10, '0'), "Nosso número")
   (73, 1, CalcularDigitoVerificador(t), "Dígito do nosso número")(74, 16, Replicate(' ', 16), "Brancos")
   (90, 1, codigoMulta, "Código da multa")(91, 13, IntZero(multa, 13), "Multa")
   (104, 2, multa > 0 ? "01" : "00", "Dias da multa")(106, 2, "  ", "Brancos")
   (108, 1, bancoEmite ? "1" : "D", "Emissão")(109, 2, "01", "Ocorrência")
   (111, 10, PadRight(t.SeuNumero, 10), "Seu número")(121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")
   (127, 13, cents(t.ValorDocumento(), 13), "Valor")(140, 3, "212", "Banco")(143, 5, "00000", "Agência cobradora")
   (148, 2, especie, "Espécie")(150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
   (157, 4, std::string(dias > 0 ? "00" : "10") + "00", "Instruções")(161, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (174, 6, DataOuZeros(t.DataDesconto, "ddmmyy"), "Data do desconto")(180, 13, cents(t.ValorDesconto, 13), "Desconto")
   (193, 13, Replicate('0', 13), "Zeros")(206, 13, cents(t.ValorAbatimento, 13), "Abatimento")
   (219, 2, s.Pessoa == TRUDaPessoa::pFisica ? "01" : "02", "Tipo de inscrição do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 30, PadRight(RemoveAccents(s.NomeSacado), 30), "Nome")(265, 10, Replicate(' ', 10), "Brancos")
   (275, 40, PadRight(RemoveAccents(s.Logradouro) + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (315, 12, PadRight(RemoveAccents(s.Bairro), 12), "Bairro")(327, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")
   (335, 15, PadRight(RemoveAccents(s.Cidade), 15), "Cidade")(350, 2, PadRight(RemoveAccents(s.UF), 2), "UF")
   (352, 40, Replicate(' ', 40), "Brancos")(392, 2, dias > 0 ? NumeroSemCorte(dias, 2) : "00", "Protesto")
   (394, 1, "0", "Zero")(395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
  // Must follow the push above: the message record belongs right after its title's detail and
  // takes its number from the list that now includes it.
  GerarRegistroMensagem400(t, remessa);
}

void TRUDaBancoOriginal::GerarRegistroMensagem400(const TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  // Lines made up of blanks count as no message, so no record is written and the sequence goes
  // straight on to the next title.
  if (Trim(Join(ad.Informativo, "")).empty()) return;
  // An index past the end of the list yields 69 blanks, so fewer than five lines are accepted; a
  // sixth line or later is not sent. Five blocks of 69 after the two opening columns end at 347,
  // where the filler takes over.
  auto linha = [&](std::size_t i) {
    return PadRight(i < ad.Informativo.size() ? RemoveAccents(ad.Informativo[i]) : std::string(), 69);
  };
  TRegistroCNAB m("mensagem tipo 2", &t);
  m(1, 2, "20", "Identificação")(3, 69, linha(0), "Mensagem 1")(72, 69, linha(1), "Mensagem 2")
   (141, 69, linha(2), "Mensagem 3")(210, 69, linha(3), "Mensagem 4")(279, 69, linha(4), "Mensagem 5")
   (348, 47, Replicate(' ', 47), "Brancos")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(m.Texto(400)));
}

void TRUDaBancoOriginal::GerarRegistroTrailler400(TStringList& remessa) {
  TRUDaBancoClass::GerarRegistroTrailler400(remessa);
}

// --- return ----------------------------------------------------------------------------

void TRUDaBancoOriginal::LerMotivos(std::string_view linha, TRUDaTitulo& t) {
  // Reads the type from the title, so the caller must have stored it already. Outside the three
  // refusal types, the columns are not interpreted as reasons.
  const TO tipo = t.OcorrenciaOriginal.Tipo;
  if (tipo != TO::toRetornoBaixaRejeitada && tipo != TO::toRetornoInstrucaoRejeitada &&
      tipo != TO::toRetornoRegistroRecusado)
    return;
  for (std::size_t k = 0; k < 3; ++k) {
    // k = 0, 1 and 2 read two characters each at columns 378, 380 and 382.
    const std::string m = Col(linha, 378 + 2 * k, 2);
    // Blanks are no code: a line sent without its trailing blanks has none there.
    if (m == "00" || Trim(m).empty()) continue;
    // Code and description are added together, so an entry in one list matches the entry at the
    // same position in the other.
    t.MotivoRejeicaoComando.push_back(m);
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(tipo, m));
  }
}

void TRUDaBancoOriginal::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // Comes before any assignment, so a file of another bank changes nothing. A blank or non-numeric
  // field reads as -1 and is refused too.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  // The assignor's inscription is the first detail's: a file without movement (a header
  // and its trailer) has none, and the assignor's stays as it is.
  const std::string_view segunda =
      retorno.size() > 1 && Col(retorno[1], 1, 1) == "1" ? retorno[1] : std::string_view();
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  c.Nome = Trim(Col(h, 47, 30));
  if (!segunda.empty()) {
    c.SetCNPJCPF(Trim(Col(segunda, 4, 14)));
    // The identification field starts at column 18: "090" takes 18-20, the agency 21-24 and its
    // digit 25. The operation therefore begins at 26, and the trim drops the blanks that fill the
    // field up to 37.
    c.Operacao = Trim(Col(segunda, 26, 12));
    // Type 1 is a person; any other value, even an unreadable one, is taken as a company.
    c.TipoInscricao =
        StrToIntDef(Col(segunda, 2, 2), 0) == 1 ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
  }
}

void TRUDaBancoOriginal::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  retorno400::Caracteristica(Col(l, 108, 1), t);
  t.SeuNumero = Col(l, 117, 10);
  t.NumeroDocumento = Col(l, 38, 25);
  t.SetCarteira(Col(l, 83, 3));
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  // Depends on the occurrence type stored on the line above.
  LerMotivos(l, t);
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  // The title's kind is replaced just when the lookup reports success; otherwise it keeps the one
  // it had.
  if (std::string especie; retorno400::Especie(Col(l, 174, 2), "Outros", especie)) t.EspecieDoc = especie;
  // Zeros or blanks read as 0, and the title then keeps its own due date.
  if (StrToIntDef(Col(l, 147, 6), 0) > 0) t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  // Takes columns 63 to 72, the same ten the remittance fills, and leaves out the check digit that
  // the remittance writes at 73.
  t.SetNossoNumero(Col(l, 63, static_cast<std::size_t>(TamanhoMaximoNossoNum)));
  // A credit date of zeros or blanks leaves DataCredito as it was.
  if (StrToIntDef(Col(l, 386, 6), 0) > 0) t.DataCredito = ParseDDMMYY(Col(l, 386, 6));
}

}  // namespace boleto
