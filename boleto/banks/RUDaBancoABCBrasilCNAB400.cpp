// ABC Brasil CNAB 400: header, detail with its final beneficiary, message and NF-e
// records, trailer with the file's total, and the return reader.
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/banks/RUDaBancoABCBrasil.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/RegistrosNotasFiscais400.h"
#include "boleto/banks/RUDaRetornoTitulo400.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
// Rounds to whole cents with ties going to the even neighbour, then zero-fills to `n`: 150.00 in
// 13 positions gives 0000000015000, while 10.125 gives 1012 cents and 10.135 gives 1014.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// Number of the record about to be appended, taken from the list size. It has to be evaluated
// before the record is pushed, and it relies on one list entry per record: with just the header in
// the list, the next record gets 000002.
std::string sequencial(const TStringList& remessa) { return IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6); }
std::string brancos(std::size_t n) { return Replicate(' ', n); }
std::string semAcento(const std::string& s, std::size_t n) { return PadRight(RemoveAccents(s), n); }

std::string especie(const std::string& e) {
  static const char* const kEspecies[][2] = {{"DM", "01"}, {"NP", "02"}, {"CHQ", "03"}, {"LC", "04"}, {"RC", "05"},
                                              {"AS", "08"}, {"DS", "12"}, {"CC", "31"},  {"OUT", "99"}};
  // The comparison is exact and case-sensitive, so "DS" gives "12" but "ds" finds no row.
  for (const auto& k : kEspecies)
    if (e == k[0]) return k[1];
  // A kind outside the table is written as typed, in its two positions.
  return PadRight(e, 2);
}

}  // namespace

void TRUDaBancoABCBrasil::GerarRegistroHeader400(int, TStringList& remessa) {
  // The total belongs to one file. Clearing it here keeps the titles of an earlier file out of
  // this trailer when the same bank object generates again.
  vTotalTitulos = rtl::Decimal();
  const TRUDaCedente& c = Cedente();
  // No title is attached, since the header belongs to the whole file. Each field is given as start
  // position (counted from 1), length, text and name, and starts where the one before it ends: the
  // blanks at 101 take 294 positions and lead to 395.
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 20, PadRight(c.CodigoTransmissao, 20), "Código de transmissão")(47, 30, PadRight(c.Nome, 30), "Nome")
   (77, 3, IntZero(Numero, 3), "Banco")(80, 15, PadRight(Nome, 15), "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data de gravação")(101, 294, brancos(294), "Brancos")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

void TRUDaBancoABCBrasil::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  std::string tipoInscricao, inscricao;
  // When the title has a final beneficiary with a document, the detail carries that document with
  // type 03 or 04; otherwise it carries the assignor's with 01 or 02.
  // MontarRegistroBeneficiarioFinal400 tests the same field, so types 03 and 04 come together with
  // a type 5 record. Change both conditions together.
  if (!g.CNPJCPF.empty()) {
    tipoInscricao = g.Pessoa == TRUDaPessoa::pFisica ? "03" : "04";
    inscricao = fiscal::DocumentoSemMascara(g.CNPJCPF);
  } else {
    tipoInscricao = c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "01" : "02";
    inscricao = fiscal::DocumentoSemMascara(c.CNPJCPF());
  }
  std::string codigoMulta = "0";
  std::int64_t multa = 0;
  // The fine has two units in the same field, told apart by its code. With code 1 the percentage
  // is turned into money: 2% of 1000.00 is 20.00, written as 2000 cents. With code 2 the rate
  // itself goes out with four decimals: 2% becomes 20000. Without either, code and amount stay
  // zero.
  if (t.MultaValorFixo) {
    codigoMulta = "1";
    multa = t.ValorDocumento().percent(t.PercentualMulta, 2, rtl::Rounding::HalfEven).scaled(2);
  } else if (t.PercentualMulta.isPositive()) {
    codigoMulta = "2";
    multa = t.PercentualMulta.scaled(4, rtl::Rounding::HalfEven);
  }
  std::string carteira = "0";
  // Comparing as a number makes "4", "04" and " 4 " equal. A text that is not a number becomes 0
  // and, like other unlisted wallets, leaves the field as "0".
  switch (StrToIntDef(Trim(t.Carteira()), 0)) {
    case 4:
    case 110: carteira = "4"; break;
    case 6:
    case 121: carteira = "6"; break;
    default: break;
  }
  std::string ocorrencia;
  // A movement without a case here is sent as 01, so a new kind of instruction needs its own line
  // or it goes out under that code.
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
  std::int64_t diasProtesto = t.DiasDeProtesto();
  // An explicit number of days wins. The protest date is used just when that number is zero: due
  // on the 10th with protest on the 15th gives 5 days.
  if (diasProtesto == 0 && !t.DataProtesto().isNull()) diasProtesto = DaysBetween(t.Vencimento(), t.DataProtesto());
  const std::string protesto = diasProtesto > 0 ? NumeroSemCorte(diasProtesto, 2) : "00";

  TRegistroCNAB r("detalhe tipo 1", &t);
  // The protest term shows in two places that must agree: a positive term writes 00 at 157 and the
  // days at 392, no term writes 10 and 00. The same holds for the fine, whose days at 104 are 01
  // just when the amount at 91 is above zero. The sequential number is read from the list while
  // this record is still outside it.
  r(1, 1, "1", "Identificação")(2, 2, tipoInscricao, "Tipo de inscrição")
   (4, 14, PadLeft(inscricao, 14, '0'), "CNPJ/CPF")(18, 20, PadRight(c.CodigoTransmissao, 20), "Código de transmissão")
   (38, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")(63, 10, PadLeft(t.NossoNumero(), 10, '0'), "Nosso número")
   (73, 1, CalcularDigitoVerificador(t), "Dígito do nosso número")(74, 16, brancos(16), "Brancos")
   (90, 1, codigoMulta, "Código da multa")(91, 13, NumeroSemCorte(multa, 13), "Multa")
   (104, 2, multa > 0 ? "01" : "00", "Dias da multa")(106, 2, "  ", "Brancos")(108, 1, carteira, "Carteira")
   (109, 2, ocorrencia, "Ocorrência")(111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, IntZero(Numero, 3), "Banco")(143, 4, "0000", "Agência cobradora")(147, 1, "0", "Dígito")
   (148, 2, especie(t.EspecieDoc), "Espécie")(150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
   (157, 2, diasProtesto > 0 ? "00" : "10", "Instrução 1")(159, 2, "00", "Instrução 2")
   (161, 13, cents(t.ValorMoraJuros, 13), "Juros")(174, 6, DataOuZeros(t.DataDesconto, "ddmmyy"), "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, cents(t.ValorIOF, 13), "IOF")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")
   (219, 2, s.Pessoa == TRUDaPessoa::pFisica ? "01" : "02", "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 30, semAcento(s.NomeSacado, 30), "Nome")(265, 10, brancos(10), "Brancos")
   (275, 40, PadRight(RemoveAccents(s.Logradouro) + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (315, 12, semAcento(s.Bairro, 12), "Bairro")(327, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")
   (335, 15, semAcento(s.Cidade, 15), "Cidade")(350, 2, semAcento(s.UF, 2), "UF")
   (352, 30, PadLeft(g.NomeAvalista, 30), "Avalista")(382, 10, brancos(10), "Brancos")
   (392, 2, protesto, "Dias de protesto")(394, 1, "0", "Zero")(395, 6, sequencial(remessa), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
  // The title enters the total once its detail is in the list, so a detail that fails while being
  // built adds nothing to the trailer's sum.
  vTotalTitulos += t.ValorDocumento();
  // The order of these calls is the order in the file, and each record numbers itself from the
  // list size. If the detail is record 2, the final beneficiary is 3 and the messages 4; without a
  // beneficiary, the messages take 3.
  MontarRegistroBeneficiarioFinal400(t, remessa);
  MontarRegistroMensagem400(t, remessa);
  if (!t.ListaDadosNFe().Empty()) GerarRegistrosNFe(t, remessa);
}

void TRUDaBancoABCBrasil::MontarRegistroBeneficiarioFinal400(const TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaSacadoAvalista& g = t.Sacado().SacadoAvalista();
  // No document means no record, even when the name or address is filled in.
  if (g.CNPJCPF.empty()) return;
  TRegistroCNAB r("beneficiário final tipo 5", &t);
  r(1, 1, "5", "Identificação")(2, 120, brancos(120), "Brancos")
   (122, 2, g.Pessoa == TRUDaPessoa::pFisica ? "03" : "04", "Tipo de inscrição")
   (124, 14, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 14, '0'), "CNPJ/CPF")
   (138, 40, PadRight(RemoveAccents(g.Logradouro) + " " + g.Numero + " " + g.Complemento, 40), "Endereço")
   (178, 12, semAcento(g.Bairro, 12), "Bairro")(190, 8, PadLeft(Digits(g.CEP), 8, '0'), "CEP")
   (198, 15, semAcento(g.Cidade, 15), "Cidade")(213, 2, semAcento(g.UF, 2), "UF")(215, 180, brancos(180), "Brancos")
   (395, 6, sequencial(remessa), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

void TRUDaBancoABCBrasil::MontarRegistroMensagem400(const TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  // The additional information replaces the title's messages as a whole as soon as one of its
  // lines has text; the two lists are not mixed. Joining the lines makes a list of empty strings
  // count as empty too.
  const std::vector<std::string>& fonte = Join(ad.Informativo, "").empty() ? t.Mensagem : ad.Informativo;
  if (Join(fonte, "").empty()) return;
  // Lines beyond the end of the list become 69 blanks, so a short list still fills the record.
  // Five lines fit, from 3 to 347; a sixth and later ones are not written.
  auto linha = [&](std::size_t i) { return semAcento(i < fonte.size() ? fonte[i] : std::string(), 69); };
  TRegistroCNAB r("mensagens tipo 2", &t);
  r(1, 2, "20", "Identificação")(3, 69, linha(0), "Mensagem 1")(72, 69, linha(1), "Mensagem 2")
   (141, 69, linha(2), "Mensagem 3")(210, 69, linha(3), "Mensagem 4")(279, 69, linha(4), "Mensagem 5")
   (348, 47, brancos(47), "Brancos")(395, 6, sequencial(remessa), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

// The invoice records are appended to the same list, after the title's other records, so the
// trailer may find one of them as the last record.
void TRUDaBancoABCBrasil::GerarRegistrosNFe(const TRUDaTitulo& t, TStringList& remessa) {
  GerarRegistrosNotasFiscais400(t, remessa);
}

void TRUDaBancoABCBrasil::GerarRegistroTrailler400(TStringList& remessa) {
  // Reads the number back from the last record instead of counting the list. An empty list gives
  // an empty text, which the next test refuses, so a trailer cannot be made before the other
  // records.
  const std::string ultimo = remessa.empty() ? std::string() : Col(remessa.back(), 395, 6);
  if (!IsInteger(ultimo)) throw ERUDaBoletoException("Sequencial do último registro inválido: \"" + ultimo + "\"");
  TRegistroCNAB r("trailer", nullptr);
  // The quantity counts the trailer itself: after a record numbered 000007 it is 000008. The total
  // is the sum gathered by the details since the header cleared it, so this must run after them.
  r(1, 1, "9", "Identificação")(2, 6, IntZero(StrToInt(ultimo) + 1, 6), "Quantidade de registros")
   (8, 13, cents(vTotalTitulos, 13), "Valor total")(21, 374, Replicate('0', 374), "Zeros")
   (395, 6, sequencial(remessa), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

// --- return ----------------------------------------------------------------------------

void TRUDaBancoABCBrasil::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  // The caller must pass a file with at least its header line.
  const std::string_view h = retorno[0];
  TRUDaBoleto& b = RUDaBoleto();
  // An unreadable bank code becomes -1, which matches no bank number, so the file is refused just
  // like one from another bank.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero)
    throw ERUDaBoletoException(b.NomeArqRetorno + "não é um arquivo de retorno do " + Nome);
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  // The assignor is read and checked on the first detail: a file without movement (a
  // header and its trailer) has none, and gives an empty list.
  LerCedentePrimeiroDetalhe400(RUDaBoleto(), retorno, Col);
}

void TRUDaBancoABCBrasil::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  // The return has its own positions, and those of the remittance cannot be reused: the document
  // number is sent at 111 but comes back at 117, and the amount is sent at 127 but comes back at
  // 153.
  t.SeuNumero = Col(l, 38, 25);
  t.SetNossoNumero(Col(l, 63, static_cast<std::size_t>(TamanhoMaximoNossoNum)));
  t.SetCarteira(Col(l, 83, 3));
  t.NumeroDocumento = Col(l, 117, 10);
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  const TO tipo = t.OcorrenciaOriginal.Tipo;
  // Reasons are read for these three refusals alone; for other movements positions 378 to 383 are
  // left unread.
  if (tipo == TO::toRetornoBaixaRejeitada || tipo == TO::toRetornoInstrucaoRejeitada ||
      tipo == TO::toRetornoRegistroRecusado) {
    for (std::size_t k = 0; k < 3; ++k) {
      // Three codes of two characters, at 378, 380 and 382. An "00" is an unused slot and is
      // skipped without ending the loop, so a reason after it is still kept. Code and description
      // are added together, which keeps both lists matched by index.
      const std::string m = Col(l, 378 + 2 * k, 2);
      if (m == "00") continue;
      t.MotivoRejeicaoComando.push_back(m);
      t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(tipo, m));
    }
  }
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  // The kind on the title is replaced just when the lookup succeeds; otherwise it keeps the value
  // it had.
  if (std::string especie; retorno400::Especie(Col(l, 174, 2), "OUT", especie)) t.EspecieDoc = especie;
  retorno400::Caracteristica(Col(l, 108, 1), t);
  // Zeros or blanks here mean no date: the title keeps its due date and the text is not parsed.
  // The credit date below follows the same rule.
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
