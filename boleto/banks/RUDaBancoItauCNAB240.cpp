// Itaú CNAB 240 segments P, Q and R; headers, trailers and the return reader are the base's.
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoItau.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

// Builds the remittance lines of one title: segments P and Q on every call, plus R when an entry
// carries a second or third discount or a fine. Codes, dates and periods are gathered from the
// title first, then fixed 240-column records are filled through chained calls of position, length,
// value and label, and the lines come back joined by CRLF. Each call also advances the running
// counters of titles, total value and batch lines, so it must run once for each title, in file
// order.
std::string TRUDaBancoItau::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  ++QtdRegsCobranca;
  // A type missing from the 240 table comes back as "01", and this code later decides whether
  // segment R may be written.
  const std::string oc = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
  fTipoOcorrenciaRemessa = oc;
  const std::string es = DefineEspecieDoc(t);
  const std::string ac = LetraAceiteAN(t);
  const std::string cn = CodigoNegativacaoProtesto(t);
  // Called for its effect on the title, since its result is not used; keep it ahead of
  // PrazoProtestoNegativacao, which receives the same title.
  DefineDataProtestoNegativacao(t);
  const std::string dm = DataJurosMora(t, "ddmmyyyy");
  const std::string dd = DefineDataDesconto(t, "ddmmyyyy");
  const std::string pt = CodigoTipoPessoaSacado(t);
  const std::string gt = CodigoTipoPessoaAvalista(t);
  VlrRegsCobranca = VlrRegsCobranca + t.ValorDocumento();
  const std::string pz = PrazoProtestoNegativacao(t);
  // The write-off period is sent only when the date is set and falls after the due date: due on
  // the 10th and written off on the 15th gives "1" and "05"; otherwise "0" and "00" go out.
  const bool baixa = DaySerial(t.DataBaixa) != 0 && t.DataBaixa > t.Vencimento();
  const std::string bx = baixa ? "1" : "0";
  const std::string bd = baixa ? PadLeft(std::to_string(DaysBetween(t.Vencimento(), t.DataBaixa)), 2, '0') : "00";
  // Amounts travel as whole cents padded with zeros: 123.45 with n = 15 becomes 000000000012345.
  auto cents = [](rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); };
  // Every call raises QtdRegsLote, so segments must be started in the order in which they are
  // returned, and only when they will be written; otherwise the sequence in columns 9-13 gets
  // gaps.
  auto inicio = [&](TRegistroCNAB& r, const char* segmento) {
    r(1, 3, "341", "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Tipo de registro")
     (9, 5, IntZero(++QtdRegsLote, 5), "Sequencial")(14, 1, segmento, "Segmento")(15, 1, " ", "Branco")
     (16, 2, oc, "Movimento");
  };

  TRegistroCNAB p("segmento P", &t);
  inicio(p, "P");
  // Interest and the first discount become zeros when they are not positive, while IOF and rebate
  // go through cents as they are.
  p(18, 1, "0", "Zero")(19, 4, PadLeft(Digits(c.Agencia()), 4, '0'), "Agência")(23, 1, " ", "Branco")
   (24, 7, "0000000", "Zeros")(31, 5, PadLeft(Digits(c.Conta()), 5, '0'), "Conta")(36, 1, " ", "Branco")
   (37, 1, c.ContaDigito, "Dígito da conta")(38, 3, PadLeft(t.Carteira(), 3), "Carteira")
   (41, 8, PadLeft(t.NossoNumero(), 8, '0'), "Nosso número")(49, 1, CalcularDigitoVerificador(t), "Dígito")
   (50, 8, Replicate(' ', 8), "Brancos")(58, 5, "00000", "Zeros")
   (63, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")(73, 5, Replicate(' ', 5), "Brancos")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(86, 15, cents(t.ValorDocumento(), 15), "Valor")
   (101, 5, "00000", "Agência cobradora")(106, 1, "0", "Zero")(107, 2, PadRight(es, 2), "Espécie")
   (109, 1, ac, "Aceite")(110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Data de emissão")(118, 1, "0", "Zero")
   (119, 8, dm, "Data de juros")
   (127, 15, t.ValorMoraJuros.isPositive() ? cents(t.ValorMoraJuros, 15) : Replicate('0', 15), "Juros")(142, 1, "0", "Zero")
   (143, 8, dd, "Data do desconto")
   (151, 15, t.ValorDesconto.isPositive() ? cents(t.ValorDesconto, 15) : Replicate('0', 15), "Desconto")
   (166, 15, cents(t.ValorIOF, 15), "IOF")(181, 15, cents(t.ValorAbatimento, 15), "Abatimento")
   (196, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")(221, 1, cn, "Código de protesto")(222, 2, pz, "Prazo")
   (224, 1, bx, "Código de baixa")(225, 2, bd, "Prazo de baixa")(227, 13, Replicate('0', 13), "Zeros")
   (240, 1, " ", "Branco");

  TRegistroCNAB q("segmento Q", &t);
  inicio(q, "Q");
  q(18, 1, pt, "Tipo de inscrição do pagador")(19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do pagador")
   (34, 30, PadRight(s.NomeSacado, 30), "Nome")(64, 10, Replicate(' ', 10), "Brancos")
   (74, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (114, 15, PadRight(s.Bairro, 15), "Bairro")(129, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")
   (137, 15, PadRight(s.Cidade, 15), "Cidade")(152, 2, PadRight(s.UF, 2), "UF")
   (154, 1, gt, "Tipo de inscrição do avalista")(155, 15, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 15, '0'), "CNPJ/CPF do avalista")
   (170, 30, PadRight(g.NomeAvalista, 30), "Nome do avalista")(200, 10, Replicate(' ', 10), "Brancos")
   (210, 3, "000", "Banco correspondente")(213, 28, Replicate(' ', 28), "Brancos");
  std::string texto = p.Texto(240) + "\r\n" + q.Texto(240);

  // Returning before inicio keeps the batch counter from counting an R line that is not sent.
  if (oc != "01" || !(ad.ValorDesconto2.isPositive() || ad.ValorDesconto3.isPositive() || t.PercentualMulta.isPositive())) return texto;
  const bool multa = t.PercentualMulta.isPositive();
  TRegistroCNAB r("segmento R", &t);
  inicio(r, "R");
  // A discount date is zeroed when its amount is not positive. The fine code says how to read the
  // value, "1" for a fixed amount and "2" for a percentage; with two implied decimals, 2% is sent
  // as 200.
  r(18, 1, "0", "Zero")(19, 8, ad.ValorDesconto2.isPositive() ? DataOuZeros(ad.DataDesconto2, "ddmmyyyy") : "00000000", "Data do desconto 2")
   (27, 15, cents(ad.ValorDesconto2, 15), "Desconto 2")(42, 1, "0", "Zero")
   (43, 8, ad.ValorDesconto3.isPositive() ? DataOuZeros(ad.DataDesconto3, "ddmmyyyy") : "00000000", "Data do desconto 3")
   (51, 15, cents(ad.ValorDesconto3, 15), "Desconto 3")
   (66, 1, multa ? (t.MultaValorFixo ? "1" : "2") : "0", "Código da multa")
   (67, 8, multa ? DataOuZeros(t.DataMulta, "ddmmyyyy") : "00000000", "Data da multa")
   (75, 15, multa ? IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15), "Multa")
   (90, 110, Replicate(' ', 110), "Brancos")(200, 8, "00000000", "Zeros")(208, 8, "00000000", "Zeros")
   (216, 1, " ", "Branco")(217, 12, Replicate('0', 12), "Zeros")(229, 2, "  ", "Brancos")(231, 1, "0", "Zero")
   (232, 9, Replicate(' ', 9), "Brancos");
  return texto + "\r\n" + r.Texto(240);
}

}  // namespace boleto
