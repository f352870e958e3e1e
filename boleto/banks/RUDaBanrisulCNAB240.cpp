// Banrisul CNAB 240 headers, segments P, Q, R, trailers and return reading.
#include <algorithm>
#include <cmath>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBanrisul.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// Amounts go out as whole cents without a separator: 150.00 becomes 000000000015000. A half cent
// goes to the even neighbour, so 10.005 is written as 1000 cents.
std::string cents15(rtl::Decimal v) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), 15); }
std::string tipoInscricao(TRUDaPessoaCedente p) {
  return p == TRUDaPessoaCedente::pFisica ? "1" : p == TRUDaPessoaCedente::pJuridica ? "2" : "9";
}
// Clamped at zero, so a date before the due date cannot put a minus sign into a numeric field.
std::int64_t diasApos(const rtl::Date& vencimento, const rtl::Date& d) {
  return std::max<std::int64_t>(DaysBetween(vencimento, d), 0);
}

}  // namespace

// Returns the file header and the batch header as one string with a line break inside. The trailer
// counts on this: the pair is a single entry of the remittance list, and so is the text of each
// title.
std::string TRUDaBanrisul::GerarRegistroHeader240(int numeroRemessa) {
  const TRUDaCedente& c = Cedente();
  const rtl::DateTime agora = DataHoraRemessa();
  const bool nova = LayoutVersaoArquivo > 102;
  const std::string it = tipoInscricao(c.TipoInscricao);
  // A call on the record takes the start column, the width, the text and a field name. The starts
  // are running sums (column 9 plus 9 gives 18), so widening one field moves the start of those
  // after it, and the last must end at 240.
  TRegistroCNAB a("header de arquivo", nullptr);
  a(1, 8, "04100000", "Controle")(9, 9, Replicate(' ', 9), "Brancos")(18, 1, it, "Tipo de inscrição")
   (19, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")(33, 13, PadLeft(Digits(c.Convenio), 13, '0'), "Convênio")
   (46, 7, Replicate(' ', 7), "Brancos")(53, 1, "0", "Zero")(54, 4, PadLeft(Digits(c.Agencia()), 4, '0'), "Agência")
   (58, 1, PadLeft(c.AgenciaDigito, 1), "Dígito da agência")(59, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")
   (71, 1, c.ContaDigito, "Dígito da conta")(72, 1, " ", "Branco")(73, 30, PadRight(c.Nome, 30), "Nome")
   (103, 30, PadRight(UpperCase(Nome), 30), "Nome do banco")(133, 10, Replicate(' ', 10), "Brancos")
   (143, 1, "1", "Remessa")(144, 14, FormatDateTime(agora, "ddmmyyyyhhnnss"), "Data e hora")
   (158, 6, IntZero(numeroRemessa, 6), "Número da remessa")(164, 3, IntZero(LayoutVersaoArquivo, 3), "Versão")
   (167, 5, "00000", "Densidade")(172, 69, Replicate(' ', 69), "Brancos");
  TRegistroCNAB l("header de lote", nullptr);
  // File layouts above 102 want blanks where the older one has zeros (columns 12 and 200) and
  // align the assignor's name to the left instead of the right.
  l(1, 3, "041", "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Tipo de registro")(9, 1, "R", "Operação")
   (10, 2, "01", "Serviço")(12, 2, nova ? "  " : "00", "Zeros")(14, 3, IntZero(LayoutVersaoLote, 3), "Versão")
   (17, 1, " ", "Branco")(18, 1, it, "Tipo de inscrição")(19, 15, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 15, '0'), "CNPJ/CPF")
   (34, 13, PadLeft(Digits(c.Convenio), 13, '0'), "Convênio")(47, 7, Replicate(' ', 7), "Brancos")
   (54, 5, PadLeft(Digits(c.Agencia()), 5, '0'), "Agência")(59, 1, PadLeft(c.AgenciaDigito, 1), "Dígito da agência")
   (60, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")(72, 1, c.ContaDigito, "Dígito da conta")(73, 1, " ", "Branco")
   (74, 30, nova ? PadRight(c.Nome, 30) : PadLeft(c.Nome, 30), "Nome")(104, 80, Replicate(' ', 80), "Mensagens")
   (184, 8, IntZero(numeroRemessa, 8), "Número da remessa")(192, 8, FormatDateTime(agora, "ddmmyyyy"), "Data")
   (200, 8, nova ? Replicate(' ', 8) : "00000000", "Data do crédito")(208, 33, Replicate(' ', 33), "Brancos");
  // Has to happen before the first title, because GerarRegistroTransacao240 only adds to the
  // sequence, the total and the count of R segments.
  ZerarContadoresRemessa();
  return a.Texto(240) + "\r\n" + l.Texto(240);
}

// Returns segments P and Q, plus R when the title has a fine, as one string joined by line breaks.
// Besides moving the batch counters it may fill the title's Instrucao2, a change that outlives the
// call.
std::string TRUDaBanrisul::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const bool nova = LayoutVersaoArquivo > 102;
  std::string mv;
  // An occurrence without a case here goes out as "01", the same as a plain registration.
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: mv = "02"; break;
    case TO::toRemessaConcederAbatimento: mv = "04"; break;
    case TO::toRemessaCancelarAbatimento: mv = "05"; break;
    case TO::toRemessaAlterarVencimento: mv = "06"; break;
    case TO::toRemessaProtestar: mv = "09"; break;
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: mv = "18"; break;
    case TO::toRemessaCancelarInstrucaoProtesto: mv = "19"; break;
    case TO::toRemessaOutrasOcorrencias: mv = "31"; break;
    case TO::toRemessaAlterarJurosMora: mv = "12"; break;
    case TO::toRemessaAlterarMulta: mv = "14"; break;
    default: mv = "01"; break;
  }
  // A missing protest date, or one on or before the due date, gives "00". Due on the 10th with
  // protest on the 15th gives "05".
  const std::string d = DaySerial(t.DataProtesto()) > 0
                            ? PadLeft(std::to_string(diasApos(t.Vencimento(), t.DataProtesto())), 2, '0')
                            : "00";
  // A code digit followed by the days: "000" without protest, "105" for five days. In the newer
  // layout an explicit order not to protest replaces both parts with "300", whatever the date
  // says.
  std::string pr = (d == "00" ? "0" : "1") + d;
  if (nova && std::as_const(t).Adicionais().CodigoNegativacao == TRUDaCodigoNegativacao::cnNaoProtestar) pr = "300";
  // The check runs before a segment is started, so a title refused here has not used up a sequence
  // number.
  const std::string i2 = Trim(t.Instrucao2);
  if (!i2.empty() && i2 != "0" && i2 != "1" && i2 != "2")
    throw ERUDaBoletoException("Código de Baixa/Devolução informado incorretamente!");
  // A blank instruction is derived from the write-off date and stored in the title. A stored "1"
  // is kept when the title is generated again, even if the date has changed since, while a stored
  // blank is worked out anew.
  if (i2.empty()) t.Instrucao2 = DaySerial(t.DataBaixa) != 0 && t.DataBaixa > t.Vencimento() ? "1" : " ";
  const std::string bx = PadRight(Trim(t.Instrucao2), 1);
  // Days from the due date to the write-off; a write-off on or before the due date counts 0.
  const std::string bd =
      DaySerial(t.DataBaixa) > 0 ? IntZero(diasApos(t.Vencimento(), t.DataBaixa), 3) : Replicate(' ', 3);
  // One block of 24 columns: code "1", eight for the date and fifteen for the amount. Without a
  // date the whole block is zeros, even if an amount is set.
  const std::string jr = DaySerial(t.DataMoraJuros) > 0
                             ? "1" + FormatDate(t.DataMoraJuros, "ddmmyyyy") + cents15(t.ValorMoraJuros)
                             : Replicate('0', 24);
  const std::string pt = s.Pessoa == TRUDaPessoa::pJuridica ? "2" : "1";
  const std::string em = c.ResponEmissao == TRUDaResponEmissao::tbCliEmite ? "2" : "1";
  // ck is the portfolio code and starts as "1" for kinds without a case. ct reaches the file only
  // in the newer layout, padded to ten digits; where it stays empty, the field is ten zeros.
  std::string ck = "1", ct;
  switch (t.CaracTitulo) {
    case TRUDaCaracTitulo::tcSimples: ct = "805076"; break;
    case TRUDaCaracTitulo::tcVinculada: ck = "2"; break;
    case TRUDaCaracTitulo::tcCaucionada: ck = "3"; break;
    case TRUDaCaracTitulo::tcDescontada: ck = "4"; ct = "603015"; break;
    default: break;
  }
  // The amount decides whether there is a discount at all, and the date then picks the code: "1"
  // with a date, "3" without one. A date without a positive amount is ignored.
  const bool desconto = t.ValorDesconto.isPositive();
  const std::string dc = !desconto ? "0" : DaySerial(t.DataDesconto) > 0 ? "1" : "3";
  const std::string dd = desconto && DaySerial(t.DataDesconto) > 0 ? FormatDate(t.DataDesconto, "ddmmyyyy") : "00000000";
  // Writes the 17 columns that P and Q share and takes the next sequence number, so P must be
  // started before Q. A title with a fine takes 1, 2 and 3, and the next title's P gets 4.
  auto inicio = [&](TRegistroCNAB& r, const char* segmento) {
    r(1, 8, "04100013", "Controle")(9, 5, IntZero(++fSequencia240, 5), "Sequencial")(14, 1, segmento, "Segmento")
     (15, 1, " ", "Branco")(16, 2, mv, "Movimento");
  };

  TRegistroCNAB p("segmento P", &t);
  inicio(p, "P");
  // The nosso número fills ten columns because its two check digits go with it: Digits drops the
  // point, turning "00000016.78" into 0000001678.
  p(18, 5, PadLeft(Digits(c.Agencia()), 5, '0'), "Agência")(23, 1, PadLeft(c.AgenciaDigito, 1), "Dígito da agência")
   (24, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")(36, 1, PadLeft(c.ContaDigito, 1), "Dígito da conta")
   (37, 1, " ", "Branco")(38, 10, PadLeft(Digits(MontarCampoNossoNumero(t)), 10, '0'), "Nosso número")
   (48, 10, Replicate(' ', 10), "Brancos")(58, 1, ck, "Carteira")(59, 1, "1", "Cadastramento")
   (60, 1, nova ? "1" : "0", "Tipo de documento")(61, 1, em, "Emissão")
   (62, 1, nova ? (c.IdentDistribuicao == TRUDaIdentDistribuicao::tbClienteDistribui ? "2" : "1") : "0", "Distribuição")
   (63, 15, PadRight(t.NumeroDocumento, 15), "Número do documento")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(86, 15, cents15(t.ValorDocumento()), "Valor")
   (101, 5, "00000", "Agência cobradora")(106, 1, "0", "Dígito")(107, 2, "02", "Espécie")
   (109, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (110, 8, DataOuZeros(t.DataProcessamento, "ddmmyyyy"), "Data de emissão")(118, 24, jr, "Juros")
   (142, 1, dc, "Código de desconto")(143, 8, dd, "Data do desconto")
   (151, 15, desconto ? cents15(t.ValorDesconto) : Replicate('0', 15), "Desconto")
   (166, 15, cents15(t.ValorIOF), "IOF")(181, 15, cents15(t.ValorAbatimento), "Abatimento")
   (196, 25, PadRight(t.SeuNumero.empty() ? t.NumeroDocumento : t.SeuNumero, 25), "Uso da empresa")
   (221, 3, pr, "Protesto")(224, 1, bx, "Código de baixa")(225, 3, bd, "Prazo de baixa")(228, 2, "09", "Moeda")
   (230, 10, nova ? PadLeft(ct, 10, '0') : "0000000000", "Contrato")(240, 1, nova ? "1" : " ", "Isenção");
  // Only the face value is summed, without discount, rebate or interest; the batch trailer prints
  // this total.
  fTotal240 = fTotal240 + t.ValorDocumento();

  TRegistroCNAB q("segmento Q", &t);
  inicio(q, "Q");
  // Works on a copy so that the payer's CEP keeps its hyphen; the field holds eight characters,
  // and 90000-000 becomes 90000000.
  std::string cep = s.CEP;
  cep.erase(std::remove(cep.begin(), cep.end(), '-'), cep.end());
  q(18, 1, pt, "Tipo de inscrição do pagador")(19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF")
   (34, 40, PadRight(s.NomeSacado, 40), "Nome")
   (74, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (114, 15, PadRight(s.Bairro, 15), "Bairro")(129, 8, cep, "CEP")(137, 15, PadRight(s.Cidade, 15), "Cidade")
   (152, 2, s.UF, "UF")(154, 16, Replicate('0', 16), "Avalista")(170, 40, Replicate(' ', 40), "Nome do avalista")
   (210, 3, "000", "Banco correspondente")(213, 28, Replicate(' ', 28), "Brancos");
  std::string texto = p.Texto(240) + "\r\n" + q.Texto(240);
  // Without a fine the title ends at two segments. The trailer assumes two per title and adds the
  // R segments from their own counter.
  if (!t.PercentualMulta.isPositive()) return texto;

  // Half away from zero, as the bank's examples round.
  const std::int64_t multa = t.MultaValorFixo ? t.PercentualMulta.scaled(2) : t.PercentualMulta.scaled(1) * 10;
  TRegistroCNAB r("segmento R", &t);
  // Repeats the opening columns by hand but draws on the same sequence as P and Q. The last field
  // must come to 61 characters in both layouts: 20 + 8 + 3 + 5 + 1 + 12 + 3 + 9 in the newer one,
  // 3 + 4 + 13 + 8 + 33 in the older.
  r(1, 3, "041", "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Tipo de registro")
   (9, 5, IntZero(++fSequencia240, 5), "Sequencial")(14, 1, "R", "Segmento")(15, 1, " ", "Branco")(16, 2, mv, "Movimento")
   (18, 48, "0" + Replicate('0', 23) + "0" + Replicate('0', 23), "Descontos 2 e 3")
   (66, 1, t.MultaValorFixo ? "1" : "2", "Código da multa")(67, 8, DataOuZeros(t.DataMulta, "ddmmyyyy"), "Data da multa")
   (75, 15, IntZero(multa, 15), "Multa")(90, 90, Replicate(' ', 90), "Brancos")
   (180, 61,
    nova ? Replicate(' ', 20) + "00000000" "000" "00000" " " + Replicate('0', 12) + "  0" + Replicate(' ', 9)
         : std::string("000") + "0000" + Replicate('0', 13) + "00000000" + Replicate(' ', 33),
    "Débito automático");
  ++FiQtdSegmentoR;
  return texto + "\r\n" + r.Texto(240);
}

std::string TRUDaBanrisul::GerarRegistroTrailler240(TStringList& remessa) {
  // Entries, not lines: the two headers count as one entry and each title as another, so n - 1 is
  // the number of titles. The list must hold the header and the titles, and nothing else, when
  // this runs.
  const std::int64_t n = static_cast<std::int64_t>(remessa.size());
  // The destructor clears the counters after the returned text has been built, and also when
  // building it throws. Clearing them any earlier would print zeros in the totals.
  struct Zerar {
    TRUDaBanrisul& b;
    ~Zerar() { b.ZerarContadoresRemessa(); }
  } zerar{*this};
  // This depends on the batch version, not on the file version tested elsewhere. The zeros and
  // blanks trade eight columns, and both splits end at 240: 46 + 69 + 125 and 46 + 77 + 117.
  const bool novaLote = LayoutVersaoLote > 59;
  TRegistroCNAB l("trailer de lote", nullptr);
  // The batch holds its header, its trailer and the segments: 2 + 2(n - 1) + R, which is 2n + R.
  // Three titles, one with a fine, make n = 4 and 9 records.
  l(1, 8, "04100015", "Controle")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, IntZero(n * 2 + FiQtdSegmentoR, 6), "Registros do lote")(24, 6, IntZero(n - 1, 6), "Títulos")
   (30, 17, IntZero(fTotal240.scaled(2, rtl::Rounding::HalfEven), 17), "Valor total")
   (47, novaLote ? 69u : 77u, Replicate('0', novaLote ? 69 : 77), "Zeros")
   (novaLote ? 116u : 124u, novaLote ? 125u : 117u, Replicate(' ', novaLote ? 125 : 117), "Brancos");
  TRegistroCNAB a("trailer de arquivo", nullptr);
  // Adds the file header and the file trailer to the batch count, so the 9 records of that example
  // become 11.
  a(1, 8, "04199999", "Controle")(9, 9, Replicate(' ', 9), "Brancos")(18, 6, "000001", "Lotes")
   (24, 6, IntZero(n * 2 + FiQtdSegmentoR + 2, 6), "Registros")(30, 6, "000000", "Contas")
   (36, 205, Replicate(' ', 205), "Brancos");
  return l.Texto(240) + "\r\n" + a.Texto(240);
}

// Reads the two header lines first, then the pairs of T and U segments. A problem in the headers
// stops the reading, whereas a failing pair is noted and the rest are still read. An empty return
// changes nothing.
void TRUDaBanrisul::LerRetorno240(const TArquivoRetorno& retorno) {
  if (retorno.empty()) return;
  const std::string_view h = retorno[0];
  TRUDaBoleto& b = RUDaBoleto();
  if (StrToInt(Col(h, 1, 3)) != Numero)
    throw ERUDaBoletoException("\"" + b.NomeArqRetorno + "\" não é um arquivo de retorno do(a) " + UpperCase(Nome));
  TRUDaCedente& c = Cedente();
  // A file of one line gets an empty view here, so the second line is not indexed past the end.
  const std::string_view l2 = retorno.size() > 1 ? retorno[1] : std::string_view();
  const std::string nome = Trim(Col(h, 73, 30));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));
  b.DataArquivo = ParseDDMMYYYY(Col(h, 144, 8));
  const std::string convenio = Trim(Col(l2, 34, 13));
  const std::string agencia = Trim(Col(l2, 54, 5));
  const std::string digitoAgencia = Trim(Col(l2, 59, 1));
  const std::string conta = Trim(Col(l2, 60, 12));
  const std::string digitoConta = Trim(Col(l2, 72, 1));
  b.DataCreditoLanc = ParseDDMMYYYY(Col(l2, 200, 8));
  // Skips the first of the field's fifteen digits and takes the last fourteen, the length of a
  // CNPJ.
  const std::string documento = fiscal::DocumentoSemMascara(Col(l2, 20, 14));
  try {
    ValidarDadosRetorno(agencia, conta, documento, false);
    // Only a return the component is told to read the assignor from replaces it.
    if (b.LeCedenteRetorno) {
      c.TipoInscricao = Col(h, 18, 1) == "1" ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
      c.Nome = nome;
      try {
        c.SetCNPJCPF(documento);
      } catch (const ERUDaBoletoException&) {
        // an invalid document in the file leaves the assignor's as it was
      }
      c.Convenio = convenio;
      c.SetAgencia(agencia);
      c.AgenciaDigito = digitoAgencia;
      c.SetConta(conta);
      c.ContaDigito = digitoConta;
    }
    // Placed after the validation, so a file refused there leaves the titles already in the list.
    b.ListadeBoletos().Clear();
  } catch (const std::exception&) {
    throw ERUDaBoletoException("Não foi possível realizar a leitura do arquivo de retorno \"" + b.NomeArqRetorno +
                               "\" do(a) " + UpperCase(Nome));
  }
  std::vector<std::string> falhas;
  // Starts after the two headers and needs three lines beyond the current one: its U segment and
  // two more, the place of the trailers. In a file of six lines only i = 2 passes (5 < 6). Adding
  // to i, instead of subtracting from the unsigned size, avoids wrap-around in a short file.
  for (std::size_t i = 2; i + 3 < retorno.size(); ++i) {
    const std::string_view tl = retorno[i];
    if (Col(tl, 14, 1) != "T") continue;
    const std::string_view u = retorno[i + 1];
    // Segment P writes ten digits at this column; the width of 8 leaves out the two check digits.
    const std::string nossoNumero = Trim(Col(tl, 38, static_cast<std::size_t>(TamanhoMaximoNossoNum)));
    try {
      TRUDaTitulo& t = b.CriarTituloNaLista();
      // The document sits right-aligned in columns 134 to 148, so a CPF is its last 11 digits,
      // from 138, and a CNPJ its last 14, from 135.
      const std::string pessoa = Col(tl, 133, 1);
      if (pessoa == "1") {
        t.Sacado().Pessoa = TRUDaPessoa::pFisica;
        t.Sacado().CNPJCPF = Col(tl, 138, 11);
      } else if (pessoa == "2") {
        t.Sacado().Pessoa = TRUDaPessoa::pJuridica;
        t.Sacado().CNPJCPF = Col(tl, 135, 14);
      } else {
        t.Sacado().Pessoa = TRUDaPessoa::pOutras;
        t.Sacado().CNPJCPF = Col(tl, 134, 15);
      }
      t.Sacado().NomeSacado = Trim(Col(tl, 149, 40));
      t.NumeroDocumento = Trim(Col(tl, 59, 15));
      t.SeuNumero = Trim(Col(tl, 106, 25)).empty() ? t.NumeroDocumento : Col(tl, 106, 25);
      t.SetCarteira(Col(tl, 58, 1));
      t.SetNossoNumero(nossoNumero);
      t.SetVencimento(ParseDDMMYYYY(Col(tl, 74, 8)));
      t.SetValorDocumento(ValorCentavos(tl, 82, 15));
      t.ValorDespesaCobranca = ValorCentavos(tl, 199, 15);
      t.ValorMoraJuros = ValorCentavos(u, 18, 15);
      t.ValorDesconto = ValorCentavos(u, 33, 15);
      t.ValorAbatimento = ValorCentavos(u, 48, 15);
      t.ValorIOF = ValorCentavos(u, 63, 15);
      t.ValorPago = ValorCentavos(u, 78, 15);
      t.ValorRecebido = ValorCentavos(u, 93, 15);
      t.ValorOutrasDespesas = ValorCentavos(u, 108, 15);
      t.ValorOutrosCreditos = ValorCentavos(u, 123, 15);
      t.DataOcorrencia = ParseDDMMYYYY(Col(u, 138, 8));
      t.DataCredito = ParseDDMMYYYY(Col(u, 146, 8));
      // "AB" is the one code with letters, so it travels as 999, a key of the common table. Other
      // text that is not a number becomes 0 and ends up as toRetornoOutrasOcorrencias.
      const std::string codigo = Col(tl, 16, 2);
      t.OcorrenciaOriginal.Tipo =
          CodOcorrenciaToTipo(codigo == "AB" ? 999 : static_cast<int>(StrToIntDef(codigo, 0)));
      // Five motives of two characters each, blank slots skipped. The occurrence must be set
      // first, because the same motive reads differently from one occurrence to another. Codes and
      // descriptions are pushed together, so both lists keep the same order.
      for (std::size_t pos = 214; pos <= 222; pos += 2) {
        const std::string m = Col(tl, pos, 2);
        if (m == "  ") continue;
        t.MotivoRejeicaoComando.push_back(m);
        t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, Trim(m)));
      }
    } catch (const std::exception&) {
      falhas.push_back(" - Linhas " + std::to_string(i) + " e " + std::to_string(i + 1));
    }
  }
  // Thrown after the loop, so the titles that were read stay in the list and a single message
  // names the failing pairs.
  if (!falhas.empty())
    throw ERUDaBoletoException("No arquivo de retorno \"" + b.NomeArqRetorno +
                               "\", não foi possível realizar a leitura do(s) seguinte(s) título(s):\r\n" +
                               Join(falhas, "\r\n"));
}

}  // namespace boleto
