// AILOS CNAB 240: file and batch headers, segments P, Q and (with a fine) R of every
// title, trailers, and the return reader.
#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoCecred.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// Amounts go out as whole cents without a decimal point, zero-filled to n positions: 1234.56 in a
// field of 15 becomes 000000000123456. A half cent rounds to the even neighbour, so 10.125 gives
// 1012 and 10.135 gives 1014.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Movement code at positions 16-17 of every segment of the title. An occurrence type not listed
// falls to 01, the code of a new title, so an instruction added to the enum needs its own case
// here or it goes out as a registration.
std::string movimento240(TO tipo) {
  switch (tipo) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaConcederDesconto: return "07";
    case TO::toRemessaCancelarDesconto: return "08";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: return "10";
    case TO::toRemessaCancelarInstrucaoProtesto: return "11";
    case TO::toRemessaAlterarNomeEnderecoSacado: return "31";
    case TO::toRemessaNegativacaoSerasa: return "93";
    case TO::toRemessaExcluirNegativacaoSerasa: return "94";
    default: return "01";
  }
}

// The result fills two one-digit fields at once, positions 61 and 62 of segment P: the first digit
// tells who issues the slip, the second who distributes it. Each case must therefore return
// exactly two characters.
std::string emissao(TRUDaResponEmissao r) {
  switch (r) {
    case TRUDaResponEmissao::tbBancoEmite: return "11";
    case TRUDaResponEmissao::tbBancoReemite: return "41";
    case TRUDaResponEmissao::tbBancoNaoReemite: return "52";
    default: return "22";  // the assignor prints and delivers (a pre-issued slip too)
  }
}

// Fills position 58 of segment P. A title with no special characteristic set, or one not listed
// here, goes out as 1.
std::string carteiraCaracteristica(TRUDaCaracTitulo c) {
  switch (c) {
    case TRUDaCaracTitulo::tcVinculada: return "2";
    case TRUDaCaracTitulo::tcCaucionada: return "3";
    case TRUDaCaracTitulo::tcDescontada: return "4";
    default: return "1";
  }
}
}  // namespace

// Returns the file header and the batch header as one string joined by a line break. The trailer's
// counts rely on this: the pair has to be a single entry of the remittance list, not two.
std::string TRUDaBancoCecred::GerarRegistroHeader240(int numeroRemessa) {
  // Every remittance starts its total and its count of R segments from zero.
  ZerarContadoresRemessa();
  const TRUDaCedente& c = Cedente();
  // The clock is read once, so the file header and the batch header carry the same generation
  // date.
  const rtl::DateTime agora = DataHoraRemessa();
  const std::string banco = IntZero(Numero, 3);
  const std::string inscricao = c.TipoInscricao == TRUDaPessoaCedente::pJuridica ? "2" : "1";
  const std::string documento = fiscal::DocumentoSemMascara(c.CNPJCPF());
  const std::string agencia = PadLeft(Digits(c.Agencia()), 5, '0');
  const std::string conta = PadLeft(Digits(c.Conta()), 12, '0');
  // Each call gives the 1-based position, the width, the value and a name for the field. The
  // fields are contiguous, each starting where the previous one ends (33 + 20 = 53), so changing
  // one width moves every position after it.
  TRegistroCNAB a("header de arquivo", nullptr);
  a(1, 3, banco, "Banco")(4, 4, "0000", "Lote")(8, 1, "0", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 1, inscricao, "Tipo de inscrição")(19, 14, PadLeft(documento, 14, '0'), "CNPJ/CPF")
   (33, 20, PadRight(c.Convenio, 20), "Convênio")(53, 5, agencia, "Agência")
   (58, 1, PadLeft(c.AgenciaDigito, 1, '0'), "Dígito da agência")(59, 12, conta, "Conta")
   (71, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")
   (72, 1, PadRight(c.DigitoVerificadorAgenciaConta, 1), "Dígito da agência e conta")
   (73, 30, UpperCase(RemoveAccents(PadRight(c.Nome, 30))), "Nome")(103, 30, PadRight(Nome, 30), "Nome do banco")
   (133, 10, Replicate(' ', 10), "Brancos")(143, 1, "1", "Remessa")
   (144, 8, FormatDateTime(agora, "ddmmyyyy"), "Data de geração")(152, 6, FormatDateTime(agora, "hhnnss"), "Hora")
   (158, 6, IntZero(numeroRemessa, 6), "Sequencial")(164, 3, IntZero(LayoutVersaoArquivo, 3), "Versão do layout")
   (167, 5, "00000", "Densidade")(172, 69, Replicate(' ', 69), "Brancos");
  // The batch header resembles the file header but is not a copy of it. The document takes 15
  // positions here instead of 14, which shifts the agreement, agency and account by one, and the
  // remittance number takes 8 digits instead of 6.
  TRegistroCNAB l("header de lote", nullptr);
  l(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Tipo de registro")(9, 1, "R", "Operação")
   (10, 2, "01", "Serviço")(12, 2, "  ", "Brancos")(14, 3, IntZero(LayoutVersaoLote, 3), "Versão do lote")
   (17, 1, " ", "Branco")(18, 1, inscricao, "Tipo de inscrição")(19, 15, PadLeft(documento, 15, '0'), "CNPJ/CPF")
   (34, 20, PadRight(c.Convenio, 20), "Convênio")(54, 5, agencia, "Agência")
   (59, 1, PadLeft(c.AgenciaDigito, 1, '0'), "Dígito da agência")(60, 12, conta, "Conta")
   (72, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")
   (73, 1, PadRight(c.DigitoVerificadorAgenciaConta, 1), "Dígito da agência e conta")
   (74, 30, PadRight(c.Nome, 30), "Nome")(104, 80, Replicate(' ', 80), "Mensagens")
   (184, 8, IntZero(numeroRemessa, 8), "Número da remessa")(192, 8, FormatDate(agora.date, "ddmmyyyy"), "Data de gravação")
   (200, 8, "00000000", "Data do crédito")(208, 33, Replicate(' ', 33), "Brancos");
  return a.Texto(240) + "\r\n" + l.Texto(240);
}

// Builds the title's segments P, Q and, with a fine, R as one string, so a title stays one entry
// of the list whatever its number of records. It also feeds fValorTotalDocs and fCountRegR, which
// the trailer writes; a second call for the same title in one remittance would count it twice.
std::string TRUDaBancoCecred::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const std::string banco = IntZero(Numero, 3);
  // Zero-based place of the title in the component's list, from which the record numbers are
  // derived: the first title has P at 1 and Q at 2, the second has them at 4 and 5.
  const int i = RUDaBoleto().ListadeBoletos().IndexOf(&t);
  const std::string mov = movimento240(t.OcorrenciaOriginal.Tipo);
  t.EspecieDoc = t.EspecieDoc == "DM" ? "02" : "04";

  // Code 1 stands for an amount per day and 2 for a monthly rate; any other kind becomes 3, no
  // interest. The choice is provisional, because the check below can still replace it.
  std::string codigoJuros = t.CodigoMoraJuros == TRUDaCodigoJuros::cjValorDia     ? "1"
                            : t.CodigoMoraJuros == TRUDaCodigoJuros::cjTaxaMensal ? "2"
                                                                                  : "3";
  std::string dataJuros = "00000000";
  // Interest is declared only with both a positive value and a date. If either is absent the code
  // returns to 3 and the date stays zeros, so a code 1 or 2 never goes out without its starting
  // date.
  if (t.ValorMoraJuros.isPositive() && DaySerial(t.DataMoraJuros) > 0)
    dataJuros = FormatDate(t.DataMoraJuros, "ddmmyyyy");
  else
    codigoJuros = "3";
  // The discount date needs a positive discount and a date that is set; otherwise the field holds
  // eight zeros.
  const std::string dataDesconto =
      t.ValorDesconto.isPositive() && DaySerial(t.DataDesconto) > 0 ? FormatDate(t.DataDesconto, "ddmmyyyy") : "00000000";
  const std::string codigoProtesto = CodigoNegativacaoProtesto(t);
  // This call must come before diasProtesto is computed. The date and day count live in members of
  // the bank object, not in the title, so without it the line below would read what an earlier
  // title left there.
  DefineDataProtestoNegativacao(t);
  // The term is sent only when the protest or negativation date falls after the due date. The day
  // text is converted inside that branch alone, so it is not parsed when there is no term to send.
  const std::string diasProtesto =
      DaySerial(fDataProtestoNegativacao) > 0 && fDataProtestoNegativacao > t.Vencimento()
          ? NumeroSemCorte(StrToInt(fDiasProtestoNegativacao), 2)
          : "00";
  // The fine is stored in the title as a percentage in both cases. For a fixed fine it is turned
  // into money here: 2% of 200.00 is 4.00, written as 000000000000400. Otherwise the rate itself
  // is written with two decimals, so 2% becomes 000000000000200. Position 66 of segment R tells
  // the bank which of the two it is reading.
  const bool valorFixo = t.CodigoMulta == TRUDaCodigoMulta::cmValorFixo;
  std::string valorMulta = Replicate('0', 15);
  if (t.PercentualMulta.isPositive())
    valorMulta = IntZero(valorFixo ? t.ValorDocumento().percent(t.PercentualMulta, 2, rtl::Rounding::HalfEven).scaled(2)
                                   : t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven),
                         15);
  // Running total for the batch trailer. It starts from zero because the header clears it, so the
  // header has to be generated before the first title.
  fValorTotalDocs += t.ValorDocumento();

  // Writes positions 1 to 17, which the three segments share; each segment then continues at 18.
  // Sharing it keeps the movement code the same in all records of a title.
  auto inicio = [&](TRegistroCNAB& r, int numero, const char* segmento) {
    r(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Tipo de registro")
     (9, 5, NumeroSemCorte(numero, 5), "Sequencial")(14, 1, segmento, "Segmento")(15, 1, " ", "Branco")
     (16, 2, mov, "Movimento");
  };

  TRegistroCNAB p("segmento P", &t);
  inicio(p, 3 * i + 1, "P");
  // The nosso número has 17 digits, 8 of the account with its digit and 9 of the title, and is
  // left-aligned in a field of 20, leaving three blanks. Every discount kind other than
  // cdSemDesconto is sent as code 1.
  p(18, 5, PadLeft(c.Agencia(), 5, '0'), "Agência")(23, 1, PadLeft(c.AgenciaDigito, 1, '0'), "Dígito da agência")
   (24, 12, PadLeft(c.Conta(), 12, '0'), "Conta")(36, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")
   (37, 1, " ", "Branco")(38, 20, PadRight(FormatarNossoNumero(t), 20), "Nosso número")
   (58, 1, carteiraCaracteristica(t.CaracTitulo), "Carteira")(59, 1, "1", "Cadastramento")(60, 1, "1", "Documento")
   (61, 2, emissao(c.ResponEmissao), "Emissão e distribuição")
   (63, 15, PadRight(t.NumeroDocumento, 15), "Número do documento")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(86, 15, cents(t.ValorDocumento(), 15), "Valor")
   (101, 6, "00000 ", "Agência cobradora")(107, 2, t.EspecieDoc, "Espécie")(109, 1, LetraAceiteAN(t), "Aceite")
   (110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Data de emissão")(118, 1, codigoJuros, "Código de juros")
   (119, 8, dataJuros, "Data de juros")
   (127, 15, t.ValorMoraJuros.isPositive() ? cents(t.ValorMoraJuros, 15) : Replicate('0', 15), "Juros")
   (142, 1, t.CodigoDesconto == TRUDaCodigoDesconto::cdSemDesconto ? "0" : "1", "Código de desconto")
   (143, 8, dataDesconto, "Data do desconto")
   (151, 15, t.ValorDesconto.isPositive() ? cents(t.ValorDesconto, 15) : Replicate('0', 15), "Desconto")
   (166, 15, cents(t.ValorIOF, 15), "IOF")(181, 15, cents(t.ValorAbatimento, 15), "Abatimento")
   (196, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")(221, 1, codigoProtesto, "Código de protesto")
   (222, 2, diasProtesto, "Prazo de protesto")(224, 1, "2", "Código de baixa")(225, 3, "   ", "Brancos")
   (228, 2, "09", "Moeda")(230, 10, Replicate('0', 10), "Contrato")(240, 1, " ", "Branco");

  TRegistroCNAB q("segmento Q", &t);
  inicio(q, 3 * i + 2, "Q");
  // Street, number and complement are joined with single spaces into one field of 40. The
  // guarantor's fields are fixed zeros and blanks, so no guarantor is sent in this layout.
  q(18, 1, s.Pessoa == TRUDaPessoa::pJuridica ? "2" : "1", "Tipo de inscrição do pagador")
   (19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do pagador")
   (34, 40, PadRight(s.NomeSacado, 40), "Nome")
   (74, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (114, 15, PadRight(s.Bairro, 15), "Bairro")(129, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")
   (137, 15, PadRight(s.Cidade, 15), "Cidade")(152, 2, PadRight(s.UF, 2), "UF")(154, 1, "0", "Tipo do avalista")
   (155, 15, Replicate('0', 15), "CNPJ/CPF do avalista")(170, 40, Replicate(' ', 40), "Nome do avalista")
   (210, 3, "000", "Banco correspondente")(213, 28, Replicate(' ', 28), "Brancos");
  std::string texto = p.Texto(240) + "\r\n" + q.Texto(240);

  // The same test that filled valorMulta above. The two must stay alike, or a segment R could go
  // out with a zero fine, or a computed fine could be dropped.
  if (t.PercentualMulta.isPositive()) {
    TRegistroCNAB r("segmento R", &t);
    inicio(r, 3 * i + 3, "R");
    // Only the fine carries data in this segment. The second and third discounts, the messages and
    // the debit account are filled with zeros or blanks to keep the record at 240 positions.
    r(18, 1, "0", "Código do desconto 2")(19, 8, "00000000", "Data do desconto 2")(27, 15, Replicate('0', 15), "Desconto 2")
     (42, 1, "0", "Código do desconto 3")(43, 8, "00000000", "Data do desconto 3")(51, 15, Replicate('0', 15), "Desconto 3")
     (66, 1, valorFixo ? "1" : "2", "Código da multa")
     // The fine starts on the interest date; no date is written as zeros.
     (67, 8, DataOuZeros(t.DataMoraJuros, "ddmmyyyy"), "Data da multa")(75, 15, valorMulta, "Multa")
     (90, 10, Replicate(' ', 10), "Brancos")(100, 40, Replicate(' ', 40), "Mensagem 3")
     (140, 40, Replicate(' ', 40), "Mensagem 4")(180, 20, Replicate(' ', 20), "Brancos")
     (200, 8, "00000000", "Código de ocorrência")(208, 3, "000", "Banco do débito")(211, 5, "00000", "Agência do débito")
     (216, 1, " ", "Branco")(217, 12, Replicate('0', 12), "Conta do débito")(229, 2, "  ", "Brancos")
     (231, 1, "0", "Aviso de débito")(232, 9, Replicate(' ', 9), "Brancos");
    texto += "\r\n" + r.Texto(240);
    // Counts the one record that not every title has. The trailer can derive P and Q from the
    // number of titles, but it knows of R segments only through this counter.
    ++fCountRegR;
  }
  return texto;
}

std::string TRUDaBancoCecred::GerarRegistroTrailler240(TStringList& remessa) {
  // The list is expected to hold one entry for the two headers and one per title, with the trailer
  // not yet added. With two titles, one of them fined, n is 3: the batch has 2 * 3 + 1 = 7 records
  // (header, two P, two Q, one R, trailer), n - 1 = 2 titles, and the file has 9 records, adding
  // its own header and trailer.
  const std::int64_t n = static_cast<std::int64_t>(remessa.size());
  const std::string banco = IntZero(Numero, 3);
  TRegistroCNAB l("trailer de lote", nullptr);
  // The records the batch holds: its header and trailer, P and Q of every title and the R
  // segments written.
  l(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "5", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, NumeroSemCorte(2 * n + fCountRegR, 6), "Registros do lote")(24, 6, NumeroSemCorte(n - 1, 6), "Títulos")
   (30, 17, cents(fValorTotalDocs, 17), "Valor dos títulos")(47, 69, Replicate('0', 69), "Zeros")
   (116, 8, Replicate(' ', 8), "Brancos")(124, 117, Replicate(' ', 117), "Brancos");
  // Lot 9999 marks the file trailer. The lot count is fixed at one because the header opens a
  // single batch, numbered 0001, and all segments carry that number.
  TRegistroCNAB a("trailer de arquivo", nullptr);
  a(1, 3, banco, "Banco")(4, 4, "9999", "Lote")(8, 1, "9", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, "000001", "Lotes")(24, 6, NumeroSemCorte(2 * n + fCountRegR + 2, 6), "Registros do arquivo")
   (30, 6, "000000", "Zeros")(36, 205, Replicate(' ', 205), "Brancos");
  return l.Texto(240) + "\r\n" + a.Texto(240);
}

void TRUDaBancoCecred::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // The bank number is checked before anything is stored, so a file of another bank leaves the
  // component untouched. Text that is not a number becomes -1, which cannot match.
  if (StrToIntDef(Col(h, 1, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  b.DataArquivo = ParseDDMMYYYY(Col(h, 144, 8));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));
  const std::string documento = fiscal::DocumentoSemMascara(Col(h, 19, 14));
  // Only the document is handed over for validation; agency and account are passed empty. This
  // runs before the assignor is changed below, so the file is compared with the data configured by
  // the caller.
  ValidarDadosRetorno("", "", documento);
  // The assignor is overwritten from the file only when the caller asked for it. An empty document
  // in the file keeps the one already set.
  if (b.LeCedenteRetorno) {
    c.Nome = Trim(Col(h, 73, 30));
    if (!documento.empty()) c.SetCNPJCPF(documento);
    c.SetConta(Digits(Col(h, 60, 11)));
    c.SetAgencia(Digits(Col(h, 53, 5)));
    c.Convenio = Trim(Digits(Col(h, 33, 20)));
    c.TipoInscricao = Col(h, 18, 1) == "1" ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
  }
}

// Segment T has its own positions, which differ from those of segment P: the document number is at
// 59 here and at 63 there. It identifies the title and its occurrence, while LerSegmentoRetorno240
// reads the amounts and dates.
void TRUDaBancoCecred::LerSegmentoTRetorno240(std::string_view l, TRUDaTitulo& t) {
  t.SeuNumero = Col(l, 106, 25);
  t.NumeroDocumento = Col(l, 59, 15);
  t.SetCarteira(Col(l, 58, 1));
  // Eight zeros mean no due date; the one the title already has is then kept.
  if (Col(l, 74, 8) != "00000000") t.SetVencimento(ParseDDMMYYYY(Col(l, 74, 8)));
  t.SetValorDocumento(ValorCentavos(l, 82, 15));
  t.SetNossoNumero(Col(l, 38, 20));
  t.ValorDespesaCobranca = ValorCentavos(l, 199, 15);
  // This has to be set before the loop below, since the text of a reason depends on the occurrence
  // it came with. An unreadable code is looked up as 0.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 16, 2), 0)));
  // Five reason codes of two characters each, at 214, 216, 218, 220 and 222; blank ones are
  // skipped. Code and description are added together, so the two lists stay aligned by index. A
  // code that is not a number is stored as it came, but its description is looked up with 0.
  for (std::size_t pos = 214; pos <= 222; pos += 2) {
    const std::string m = Col(l, pos, 2);
    if (Trim(m).empty()) continue;
    t.MotivoRejeicaoComando.push_back(m);
    t.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(m, 0))));
  }
}

// The segment name is ignored: every record handed to this method is read with the same positions.
// Amounts replace what the title held, zeros included, while a date of eight zeros leaves the
// earlier date in place.
void TRUDaBancoCecred::LerSegmentoRetorno240(const std::string&, std::string_view l, TRUDaTitulo& t) {
  t.ValorMoraJuros = ValorCentavos(l, 18, 15);
  t.ValorDesconto = ValorCentavos(l, 33, 15);
  t.ValorAbatimento = ValorCentavos(l, 48, 15);
  t.ValorIOF = ValorCentavos(l, 63, 15);
  t.ValorRecebido = ValorCentavos(l, 78, 15);
  t.ValorOutrosCreditos = ValorCentavos(l, 108, 15);
  if (Col(l, 138, 8) != "00000000") t.DataOcorrencia = ParseDDMMYYYY(Col(l, 138, 8));
  if (Col(l, 146, 8) != "00000000") t.DataCredito = ParseDDMMYYYY(Col(l, 146, 8));
}

}  // namespace boleto
