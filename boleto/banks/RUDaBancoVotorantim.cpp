/*
 * Writes Votorantim's CNAB 400 remittance, reads its return and composes the barcode and the
 * printed fields; the CNAB 240 entry points only throw. Going out, the records are appended to one
 * shared list whose size numbers the details, so the header has to go in first, then the details,
 * then the trailer. Coming in, the header reader turns away a file of another bank or assignor,
 * and the detail reader fills one title from one line, using the class's code tables for
 * occurrences and rejection reasons.
 */
#include "boleto/banks/RUDaBancoVotorantim.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// Writes an amount as whole cents, zero-filled to n digits: 1234.50 with n = 13 gives
// "0000000123450". Half-even rounding matters only beyond two decimals: 0.125 becomes 12 cents.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
const char* kNaoImplementado = "CNAB 240 não implementado.";
}  // namespace

// The nosso número may have ten digits and the detail record carries them all, but the barcode and
// the printed field keep only the last nine.
TRUDaBancoVotorantim::TRUDaBancoVotorantim(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Nome = "Banco Votorantim";
  Numero = 655;
  Digito = 6;
  TamanhoAgencia = 5;
  TamanhoConta = 10;
  TamanhoCarteira = 1;
  TamanhoMaximoNossoNum = 10;
  LayoutVersaoArquivo = 87;
  LayoutVersaoLote = 45;
}

// Takes only the digit sum from Modulo and derives the digit here as 11 less the remainder: a sum
// of 25 leaves 3 and gives "8". Remainders 0 and 1 would give the two-character 11 and 10, so they
// are mapped to "1" and "0".
std::string TRUDaBancoVotorantim::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.Documento = t.NossoNumero();
  Modulo.Calcular();
  const int resto = Modulo.SomaDigitos % 11;
  return resto == 0 ? "1" : resto == 1 ? "0" : std::to_string(11 - resto);
}

// Longer numbers lose their leading digits and shorter ones gain zeros: "1234567890" prints as
// "234567890", "123" as "000000123".
std::string TRUDaBancoVotorantim::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return PadLeft(Right(t.NossoNumero(), 9), 9, '0');
}

// Agency "1", account "0012345678" and digit "9" print as "00001 / 123456789".
std::string TRUDaBancoVotorantim::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  // The account is stored in ten digits: its last eight are the account, the leading
  // ones only padding.
  return PadLeft(Right(c.Agencia(), 5), 5, '0') + " / " + PadLeft(Right(c.Conta(), 8), 8, '0') +
         PadLeft(c.ContaDigito, 1, '0');
}

// Assembles the 43 positions that surround the check digit: bank 3, currency 1, due-date factor 4,
// value 10, then a 25-position free field of agreement 10, "500", nosso número 10 and "00". The
// nosso número is cut to nine digits but padded to ten, so its first position is always zero.
// CodigoBarrasComDigito completes the 44.
std::string TRUDaBancoVotorantim::MontarCodigoBarras(TRUDaTitulo& t) {
  return CodigoBarrasComDigito(IntZero(Numero, 3) + "9" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) +
                               PadLeft(Cedente().Convenio, 10, '0') + "500" +
                               PadLeft(Right(t.NossoNumero(), 9), 10, '0') + "00");
}

// This and the other 240 methods throw instead of returning an empty record, so a CNAB 240 request
// stops at once and yields no partial file.
std::string TRUDaBancoVotorantim::GerarRegistroHeader240(int) { throw ERUDaBoletoException(kNaoImplementado); }
std::string TRUDaBancoVotorantim::GerarRegistroTransacao240(TRUDaTitulo&) {
  throw ERUDaBoletoException(kNaoImplementado);
}
std::string TRUDaBancoVotorantim::GerarRegistroTrailler240(TStringList&) {
  throw ERUDaBoletoException(kNaoImplementado);
}
void TRUDaBancoVotorantim::LerRetorno240(const TArquivoRetorno&) { throw ERUDaBoletoException(kNaoImplementado); }

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaBancoVotorantim::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  // The header stands for no title, hence the null pointer. Its sequence number is fixed at
  // 000001, which holds only while it is the first line in remessa.
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 20, Replicate(' ', 20), "Brancos")(47, 30, PadRight(Cedente().Nome, 30), "Nome")
   (77, 3, IntZero(Numero, 3), "Banco")(80, 20, PadRight("BANCO VOTORANTIM S/A", 20), "Nome do banco")
   (100, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data de gravação")(106, 284, Replicate(' ', 284), "Brancos")
   (390, 2, "CL", "Identificação")(392, 3, PadLeft(std::to_string(numeroRemessa), 3, '0'), "Número da remessa")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

void TRUDaBancoVotorantim::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string ocorrencia;
  // Types without a case, plain registration among them, go out as "01".
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: ocorrencia = "02"; break;
    case TO::toRemessaConcederAbatimento: ocorrencia = "04"; break;
    case TO::toRemessaAlterarVencimento: ocorrencia = "08"; break;
    case TO::toRemessaSustarProtesto: ocorrencia = "18"; break;
    case TO::toRemessaNaoProtestar: ocorrencia = "10"; break;
    case TO::toRemessaAlterarNumeroDiasProtesto: ocorrencia = "11"; break;
    case TO::toRemessaProtestarUrgente: ocorrencia = "36"; break;
    case TO::toRemessaRegistrarDireta: ocorrencia = "48"; break;
    case TO::toRemessaAlteracaoQuantidadeParcela: ocorrencia = "15"; break;
    case TO::toRemessaAlteracaoValorNominal: ocorrencia = "07"; break;
    case TO::toRemessaNaoBaixarAutomaticamente: ocorrencia = "09"; break;
    case TO::toRemessaAlteracaoPercentualParaMinimo: ocorrencia = "12"; break;
    case TO::toRemessaAlteracaoPercentualParaMaximo: ocorrencia = "13"; break;
    case TO::toRemessaAlteracaoPercentualParaMinimoMaximo: ocorrencia = "14"; break;
    case TO::toRemessaProrrogarVencimento: ocorrencia = "06"; break;
    default: ocorrencia = "01"; break;
  }
  const std::string e = Trim(t.EspecieDoc);
  // Only DS and CC have codes of their own; other kinds are sent as "01". A title of kind "NP"
  // therefore comes back from LerDetalheRetorno400 as "DM" if the bank returns the same code.
  const std::string especie = e == "DS" ? "08" : e == "CC" ? "31" : "01";
  // A payer who is neither a person nor a company gets "03", whereas the assignor's type further
  // down has just two outcomes.
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica     ? "01"
                             : s.Pessoa == TRUDaPessoa::pJuridica ? "02"
                                                                  : "03";
  TRegistroCNAB r("detalhe tipo 1", &t);
  // Each call gives start column, width and text, and each start is the previous start plus its
  // width, through to column 400; widening a field means moving all that follow. Documents go in
  // without their mask, so an eleven-digit CPF gains three leading zeros. NumeroDocumento appears
  // twice, filled with blanks at 38 and with zeros at 78. A blank instruction becomes "00". The
  // sequence number is the list size before the push, plus one.
  r(1, 1, "1", "Identificação")(2, 2, c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "01" : "02", "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")(18, 2, "00", "Zeros")
   (20, 10, PadLeft(c.Convenio, 10, '0'), "Convênio")(30, 8, Replicate(' ', 8), "Brancos")
   (38, 25, PadLeft(t.NumeroDocumento, 25), "Uso da empresa")(63, 10, PadLeft(t.NossoNumero(), 10, '0'), "Nosso número")
   (73, 3, PadLeft(t.Carteira(), 3, '0'), "Carteira")(76, 2, ocorrencia, "Ocorrência")
   (78, 10, PadLeft(t.NumeroDocumento, 10, '0'), "Número do documento")
   (88, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(94, 13, cents(t.ValorDocumento(), 13), "Valor")
   (107, 3, IntZero(Numero, 3), "Banco")(110, 5, PadLeft(Right(c.Agencia(), 5), 5, '0'), "Agência")
   (115, 2, especie, "Espécie")(117, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (118, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
   (124, 2, PadLeft(Trim(t.Instrucao1), 2, '0'), "Instrução 1")(126, 2, PadLeft(Trim(t.Instrucao2), 2, '0'), "Instrução 2")
   (128, 10, Replicate(' ', 10), "Brancos")(138, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (151, 6, DataOuZeros(t.DataDesconto, "ddmmyy"), "Data do desconto")(157, 13, cents(t.ValorDesconto, 13), "Desconto")
   (170, 13, cents(t.ValorIOF, 13), "IOF")(183, 13, cents(t.ValorAbatimento, 13), "Abatimento")
   (196, 2, pessoa, "Tipo de inscrição do pagador")
   (198, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (212, 40, PadRight(s.NomeSacado, 40), "Nome")(252, 37, PadRight(Trim(s.Logradouro) + " " + Trim(s.Numero), 37), "Endereço")
   (289, 3, "   ", "Brancos")(292, 12, PadRight(s.Bairro, 12), "Bairro")(304, 8, PadRight(s.CEP, 8), "CEP")
   (312, 15, PadRight(s.Cidade, 15), "Cidade")(327, 2, PadRight(s.UF, 2), "UF")
   (329, 40, PadRight(s.SacadoAvalista().NomeAvalista, 40), "Avalista")
   (369, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")
   (375, 2, NumeroSemCorte(t.DiasDeProtesto(), 2), "Dias de protesto")(377, 1, "0", "Zero")
   (378, 17, Replicate(' ', 17), "Brancos")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(r.Texto(400));
}

void TRUDaBancoVotorantim::GerarRegistroTrailler400(TStringList& remessa) {
  TRUDaBancoClass::GerarRegistroTrailler400(remessa);
}

// --- return ----------------------------------------------------------------------------

void TRUDaBancoVotorantim::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // The default of -1 makes a blank or non-numeric bank field fail the comparison.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string codigo = Trim(Col(h, 27, 10));
  b.DataArquivo = ParseDDMMYY(Col(h, 100, 6));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 395, 6), 0));
  // The file's code fills ten columns, so the stored one is zero-padded first: "12345" matches
  // "0000012345". With LeCedenteRetorno set the comparison is skipped, because the assignor's code
  // is then taken from the file.
  if (!b.LeCedenteRetorno && codigo != PadLeft(c.CodigoCedente, 10, '0'))
    throw ERUDaBoletoException("Código do Cedente do arquivo inválido " + codigo);
  // The assignor's document type and number are read from the second line, at the columns where
  // the remittance detail writes them. A file with a header alone gives an empty view here instead
  // of an index past the end.
  const std::string_view segunda = retorno.size() > 1 ? retorno[1] : std::string_view();
  c.TipoInscricao =
      StrToIntDef(Col(segunda, 2, 2), 0) == 1 ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
  if (b.LeCedenteRetorno) {
    c.CodigoCedente = codigo;
    try {
      c.SetCNPJCPF(Trim(Col(segunda, 4, 14)));
    } catch (const ERUDaBoletoException&) {
      // a document the assignor refuses is ignored
    }
  }
}

// Fills one title from fixed columns counted from 1. The numeric occurrence is kept beside the
// converted type because the test for rejection reasons works on the bank's own code.
void TRUDaBancoVotorantim::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  t.SetNossoNumero(Col(l, 63, 10));
  const int ocorrencia = static_cast<int>(StrToIntDef(Col(l, 101, 2), 0));
  // Has to be set before the reasons are read: CodMotivoRejeicaoToDescricao picks its table by
  // this type.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);
  t.SetCarteira(Col(l, 99, 2));
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  // Codes 3 and 16 convert to the refused-entry and rejected-instruction types, the two for which
  // reason texts exist.
  if (ocorrencia == 3 || ocorrencia == 16) {
    // Four reasons of two digits sit side by side, at columns 367, 369, 371 and 373. An unused
    // slot is skipped and does not end the loop, so a later one still counts.
    for (std::size_t k = 0; k < 4; ++k) {
      const std::string m = Col(l, 367 + 2 * k, 2);
      // Blanks are no code: a line sent without its trailing blanks has none there.
      if (m == "00" || Trim(m).empty()) continue;
      // Code and text are pushed together, so both lists keep the same index for the same reason.
      t.MotivoRejeicaoComando.push_back(m);
      t.DescricaoMotivoRejeicaoComando.push_back(
          CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(m, 0))));
    }
  }
  t.NumeroDocumento = Col(l, 117, 10);
  // A day of "00" means no date was sent; the title then keeps the due date it had.
  if (Col(l, 147, 2) != "00") t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  const std::string especie = Col(l, 174, 2);
  // Reverses the kinds the remittance writes. A code outside these three is kept as its raw two
  // characters, and -1 sends blank or non-numeric text the same way.
  switch (StrToIntDef(especie, -1)) {
    case 1: t.EspecieDoc = "DM"; break;
    case 8: t.EspecieDoc = "DS"; break;
    case 31: t.EspecieDoc = "CC"; break;
    default: t.EspecieDoc = especie; break;
  }
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorPago = ValorCentavos(l, 254, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  // Same convention as the due date: day "00" leaves DataCredito as it was.
  if (Col(l, 296, 2) != "00") t.DataCredito = ParseDDMMYY(Col(l, 296, 6));
}

}  // namespace boleto
