/*
 * Adapts the behaviour inherited from TRUDaBancoOriginal to bank 604: its own barcode free field,
 * 400-position remittance and 400-position return. For each title the remittance writes a type 1
 * record, then a type 5 record if there is a guarantor with a CNPJ/CPF, then the invoice records
 * if the title has any. Sequence numbers come from the size of the list, so records must be added
 * in that order. On the way back the header checks the bank and hands the assignor to a shared
 * helper, and each detail line fills one title.
 */
#include "boleto/banks/RUDaBancoIndustrialBrasil.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/RegistrosNotasFiscais400.h"
#include "boleto/banks/RUDaRetornoTitulo400.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// Hundredths padded with zeros to n positions, ties going to the even digit: 10.50 with n = 13 is
// "0000000001050".
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// The number of the record about to be added, so call it before that record is pushed: a list of
// one line gives "000002".
std::string sequencial(const TStringList& remessa) { return IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6); }
}  // namespace

// The base constructor runs first and these values replace its own. TamanhoMaximoNossoNum is also
// the width read from the return detail, and must agree with the ten positions written out in the
// barcode and the remittance.
TRUDaBancoIndustrialBrasil::TRUDaBancoIndustrialBrasil(TRUDaBanco& owner) : TRUDaBancoOriginal(owner) {
  Nome = "BCO INDUSTRIAL";
  Numero = 604;
  Digito = 1;
  TamanhoMaximoNossoNum = 10;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 3;
}

// Short wallet codes become the three-digit ones the barcode carries: "D" or "4" gives "110" and
// "6" gives "121". Anything else passes unchanged, including codes already in the long form.
std::string TRUDaBancoIndustrialBrasil::DefineCarteiraCodigoBarras(const TRUDaTitulo& t) {
  const std::string& c = t.Carteira();
  if (c == "D" || c == "4") return "110";
  if (c == "6") return "121";
  return c;
}

// The parts add up to 25 digits: 4 + 3 + 7 + 10 and one check digit. Agency 1, wallet 4, operation
// 123 and number 45 give "0001", "110", "0000123", "0000000045" and the digit.
std::string TRUDaBancoIndustrialBrasil::DefineCampoLivreCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  return PadLeft(c.Agencia(), 4, '0') + PadLeft(DefineCarteiraCodigoBarras(t), 3, '0') + PadLeft(c.Operacao, 7, '0') +
         PadLeft(t.NossoNumero(), 10, '0') + CalcularDigitoVerificador(t);
}

// The base barcode around this bank's free field (no test of the nosso número).
std::string TRUDaBancoIndustrialBrasil::MontarCodigoBarras(TRUDaTitulo& t) {
  return TRUDaBancoClass::MontarCodigoBarras(t);
}

// Stricter than the barcode: the wallet must already be "121" or "110" here, as the short forms
// are not translated.
std::string TRUDaBancoIndustrialBrasil::MontarCampoNossoNumero(TRUDaTitulo& t) {
  if (t.Carteira() != "121" && t.Carteira() != "110")
    throw ERUDaBoletoException("Carteira Inválida.\r\nUtilize \"121 ou 110\"");
  return TRUDaBancoOriginal::MontarCampoNossoNumero(t);
}

// The sequence is fixed at 000001, so this must be the first line of the list, from whose size the
// later records are numbered.
void TRUDaBancoIndustrialBrasil::GerarRegistroHeader400(int, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 20, PadRight(c.CodigoCedente, 20), "Código da empresa")(47, 30, PadRight(c.Nome, 30), "Nome")
   (77, 3, IntZero(Numero, 3), "Banco")(80, 15, PadRight(Nome, 15), "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data de gravação")(101, 294, Replicate(' ', 294), "Brancos")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

void TRUDaBancoIndustrialBrasil::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  // A CNPJ/CPF is what makes a guarantor count. When there is one, its type ("03" or "04") and
  // document take the place of the assignor's ("01" or "02") at the start of the record, so both
  // must be chosen by the same test.
  const bool avalista = !g.CNPJCPF.empty();
  const std::string inscricao = avalista ? (g.Pessoa == TRUDaPessoa::pFisica ? "03" : "04")
                                         : (c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "01" : "02");
  const std::string documento = fiscal::DocumentoSemMascara(avalista ? g.CNPJCPF : c.CNPJCPF());
  // The code tells how to read the 13 positions of the fine. Code 1 is an amount in hundredths: 2%
  // of 1500.00 is 30.00, written as 3000. Code 2 is the rate with four decimals: 2% is written as
  // 20000. A fixed amount is tested first, and with no fine both stay zero.
  std::string codigoMulta = "0";
  std::int64_t multa = 0;
  if (t.MultaValorFixo) {
    codigoMulta = "1";
    multa = t.ValorDocumento().percent(t.PercentualMulta, 2, rtl::Rounding::HalfEven).scaled(2);
  } else if (t.PercentualMulta.isPositive()) {
    codigoMulta = "2";
    multa = t.PercentualMulta.scaled(4, rtl::Rounding::HalfEven);
  }
  const std::int64_t carteira = StrToIntDef(Trim(t.Carteira()), 0);
  // The record wants one digit, so the long and short forms of a wallet meet here: 4 and 110 give
  // "4", 6 and 121 give "6".
  const std::string codigoCarteira = carteira == 4 || carteira == 110 ? "4" : carteira == 6 || carteira == 121 ? "6" : "0";
  std::string ocorrencia;
  // Any type without a case of its own goes out as "01".
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: ocorrencia = "02"; break;
    case TO::toRemessaConcederAbatimento: ocorrencia = "04"; break;
    case TO::toRemessaCancelarAbatimento: ocorrencia = "05"; break;
    case TO::toRemessaAlterarVencimento: ocorrencia = "06"; break;
    case TO::toRemessaProtestar: ocorrencia = "09"; break;
    case TO::toRemessaNaoProtestar: ocorrencia = "10"; break;
    case TO::toRemessaSustarProtesto: ocorrencia = "18"; break;
    case TO::toRemessaAlterarValorTitulo: ocorrencia = "47"; break;
    default: ocorrencia = "01"; break;
  }
  static const char* const kEspecies[][2] = {{"DM", "01"}, {"NP", "02"}, {"CHQ", "03"}, {"LC", "04"}, {"RC", "05"},
                                              {"AS", "08"}, {"DS", "12"}, {"CC", "31"},  {"OUT", "99"}};
  // A species outside the list is written as typed, in its two positions.
  std::string especie = PadRight(t.EspecieDoc, 2);
  for (const auto& e : kEspecies)
    if (t.EspecieDoc == e[0]) especie = e[1];
  // Drives two fields that must agree: 5 days write "0000" at 157 and the 5 at 392, while no
  // protest writes "1000" and "00".
  const int dias = DiasProtesto(t);
  TRegistroCNAB r("detalhe tipo 1", &t);
  r(1, 1, "1", "Identificação")(2, 2, inscricao, "Tipo de inscrição")(4, 14, PadLeft(documento, 14, '0'), "CNPJ/CPF")
   (18, 20, PadRight(c.CodigoCedente, 20), "Código da empresa")(38, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")
   (63, 10, PadLeft(t.NossoNumero(), 10, '0'), "Nosso número")
   (73, 1, PadLeft(CalcularDigitoVerificador(t), 1, '0'), "Dígito do nosso número")
   (74, 16, Replicate(' ', 16), "Brancos")(90, 1, codigoMulta, "Código da multa")(91, 13, IntZero(multa, 13), "Multa")
   (104, 2, multa > 0 ? "01" : "00", "Dias da multa")(106, 2, "  ", "Brancos")(108, 1, codigoCarteira, "Carteira")
   (109, 2, ocorrencia, "Ocorrência")(111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, IntZero(Numero, 3), "Banco")(143, 5, "00000", "Agência cobradora")(148, 2, especie, "Espécie")
   (150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
   (157, 4, std::string(dias > 0 ? "00" : "10") + "00", "Instruções")(161, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (174, 6, DataOuZeros(t.DataDesconto, "ddmmyy"), "Data do desconto")(180, 13, cents(t.ValorDesconto, 13), "Desconto")
   (193, 13, cents(t.ValorIOF, 13), "IOF")(206, 13, cents(t.ValorAbatimento, 13), "Abatimento")
   (219, 2, s.Pessoa == TRUDaPessoa::pFisica ? "01" : "02", "Tipo de inscrição do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 30, PadRight(RemoveAccents(s.NomeSacado), 30), "Nome")(265, 10, Replicate(' ', 10), "Brancos")
   (275, 40, PadRight(RemoveAccents(s.Logradouro) + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (315, 12, PadRight(RemoveAccents(s.Bairro), 12), "Bairro")(327, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")
   (335, 15, PadRight(RemoveAccents(s.Cidade), 15), "Cidade")(350, 2, PadRight(RemoveAccents(s.UF), 2), "UF")
   (352, 30, PadLeft(Copy(g.NomeAvalista, 1, 30), 30), "Avalista")(382, 10, Replicate(' ', 10), "Brancos")
   (392, 2, dias > 0 ? NumeroSemCorte(dias, 2) : "00", "Protesto")(394, 1, "0", "Zero")
   (395, 6, sequencial(remessa), "Sequencial");
  // Pushed before the two calls below, because each further record takes its number from the list
  // size. As the first title after the header this is 000002 and its guarantor record 000003.
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
  GerarRegistroSacadorAvalista400(t, remessa);
  if (!t.ListaDadosNFe().Empty()) GerarRegistroNotasFiscais400(t, remessa);
}

void TRUDaBancoIndustrialBrasil::GerarRegistroSacadorAvalista400(const TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaSacadoAvalista& g = t.Sacado().SacadoAvalista();
  // The same test that chose the guarantor's document in the title record, so the two records
  // either both mention the guarantor or neither does.
  if (g.CNPJCPF.empty()) return;
  TRegistroCNAB r("avalista tipo 5", &t);
  r(1, 1, "5", "Identificação")(2, 120, Replicate(' ', 120), "Brancos")
   (122, 2, g.Pessoa == TRUDaPessoa::pFisica ? "03" : "04", "Tipo de inscrição")
   (124, 14, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 14, '0'), "CNPJ/CPF")
   (138, 40, PadRight(RemoveAccents(g.Logradouro) + " " + g.Numero + " " + g.Complemento, 40), "Endereço")
   (178, 12, PadRight(RemoveAccents(g.Bairro), 12), "Bairro")(190, 8, PadLeft(Digits(g.CEP), 8, '0'), "CEP")
   (198, 15, PadRight(RemoveAccents(g.Cidade), 15), "Cidade")(213, 2, PadRight(RemoveAccents(g.UF), 2), "UF")
   (215, 180, Replicate(' ', 180), "Brancos")(395, 6, sequencial(remessa), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

void TRUDaBancoIndustrialBrasil::GerarRegistroNotasFiscais400(const TRUDaTitulo& t, TStringList& remessa) {
  GerarRegistrosNotasFiscais400(t, remessa);
}

void TRUDaBancoIndustrialBrasil::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // An unreadable bank column becomes -1 and is refused like another bank's file, before any data
  // is stored.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  // The assignor is read and checked on the first detail: a file without movement (a
  // header and its trailer) has none, and gives an empty list.
  LerCedentePrimeiroDetalhe400(RUDaBoleto(), retorno, Col);
}

// Fills a title from one line; amounts are read as hundredths in 13 positions.
void TRUDaBancoIndustrialBrasil::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  t.SetNossoNumero(Col(l, 63, static_cast<std::size_t>(TamanhoMaximoNossoNum)));
  t.SetCarteira(Col(l, 83, 3));
  t.NumeroDocumento = Col(l, 117, 10);
  // An unreadable code counts as 0. The type is set before LerMotivos, which receives the title.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  LerMotivos(l, t);
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  // The species changes just when the lookup finds one; otherwise the title keeps what it had.
  if (std::string especie; retorno400::Especie(Col(l, 174, 2), "OUT", especie)) t.EspecieDoc = especie;
  retorno400::Caracteristica(Col(l, 108, 1), t);
  // Zeros or blanks leave the due date as it was instead of overwriting it with an empty one. The
  // credit date at the end follows the same rule.
  if (StrToIntDef(Col(l, 147, 6), 0) > 0) t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  if (StrToIntDef(Col(l, 386, 6), 0) > 0) t.DataCredito = ParseDDMMYY(Col(l, 386, 6));
}

}  // namespace boleto
