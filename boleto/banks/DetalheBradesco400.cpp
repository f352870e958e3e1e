/*
 * Writes positions 38 to 314 of a Bradesco-style CNAB 400 detail into a record the caller
 * supplies. CamposBradesco400 joins the fields its caller chose with the title's own, and calls
 * the two value blocks between the document number and the payer. Those blocks can also be called
 * alone. The title is only read, and each field starts where the previous one ends.
 */
#include "boleto/banks/DetalheBradesco400.h"

#include <utility>

#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
// A half cent goes to the even side: 10.125 becomes 1012.
std::int64_t centavos(rtl::Decimal v) { return v.scaled(2, rtl::Rounding::HalfEven); }
}  // namespace

std::string MultaBradesco400(const TRUDaTitulo& t, std::string_view percentual) {
  // With a `percentual` of "0200", a title with a fine gives "20200" and one without gives
  // "00200".
  std::string m(t.PercentualMulta.isPositive() ? "2" : "0");
  m.append(percentual);
  return m;
}

void TituloBradesco400(TRegistroCNAB& r, const TRUDaTitulo& t, std::string_view bancoAgencia,
                       std::string_view especie, std::string_view aceite, std::string_view instrucoes) {
  r(121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")
   .IntZero(127, 13, centavos(t.ValorDocumento()), "Valor do título")(140, 8, bancoAgencia, "Banco e agência")
   (148, 2, especie, "Espécie")(150, 1, aceite, "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")(157, 4, instrucoes, "Instruções")
   .IntZero(161, 13, centavos(t.ValorMoraJuros), "Mora por dia");
}

void DescontosBradesco400(TRegistroCNAB& r, const TRUDaTitulo& t, bool iof) {
  const rtl::Date& d = t.DataDesconto;
  // A date of 31 December 1999 goes out as zeros, yet the discount amount is still written.
  const bool comData = !d.isNull() && d >= rtl::Date{2000, 1, 1};
  r(174, 6, comData ? FormatDate(d, "ddmmyy") : std::string("000000"), "Data do desconto")
   .IntZero(180, 13, centavos(t.ValorDesconto), "Valor do desconto")
   .IntZero(193, 13, iof ? centavos(t.ValorIOF) : 0, "Valor do IOF")
   .IntZero(206, 13, centavos(t.ValorAbatimento), "Valor do abatimento");
}

void CamposBradesco400(TRegistroCNAB& r, const TRUDaTitulo& t, const TCamposBradesco400& c) {
  // A title without a payer reads as an empty one: the document becomes 14 zeros and the name
  // blanks.
  const TRUDaSacado& s = t.Sacado();
  r.PadRight(38, 25, c.seuNumero, "Seu número")(63, 3, c.banco, "Banco")(66, 5, c.multa, "Multa")
   (71, 11, c.nossoNumero, "Nosso número")(82, 1, c.digito, "Dígito do nosso número");
  if (c.descontoPorDia)
    r.IntZero(83, 10, centavos(t.Adicionais().ValorDescontoAntDia), "Desconto por dia");
  else
    r(83, 10, ' ', "Brancos");
  r(93, 1, c.emissao, "Condição de emissão")(94, 15, c.uso, "Débito automático, aviso e brancos")
   (109, 2, c.ocorrencia, "Ocorrência").PadRight(111, 10, t.NumeroDocumento, "Número do documento");
  TituloBradesco400(r, t, c.bancoAgencia, c.especie, c.aceite, c.instrucoes);
  DescontosBradesco400(r, t, c.iof);
  r(219, 2, c.tipoPagador, "Tipo de inscrição do pagador")
   .PadLeft(221, 14, fiscal::DocumentoSemMascara(s.CNPJCPF), "CNPJ/CPF do pagador", '0')
   .PadRight(235, 40, s.NomeSacado, "Nome do pagador").PadRight(275, 40, c.endereco, "Endereço");
}

}  // namespace boleto
