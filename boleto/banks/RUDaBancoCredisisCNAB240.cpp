// CrediSIS's CNAB 240 records: headers, segments P, Q and R numbered by the title's
// position, trailers counted from the remittance's items, and the return reader.
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/banks/RUDaBancoCredisis.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;

// Turns an amount into whole cents, padded with zeros to n digits: 10.50 in 15 columns is
// "000000000001050". Half cents go to the even neighbour, so 0.125 gives 12 and 0.135 gives 14.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

std::string inscricao(const TRUDaCedente& c) { return c.TipoInscricao == TRUDaPessoaCedente::pJuridica ? "2" : "1"; }

// An account with no check digit gets "0" here, since the column is one character wide and must be
// filled.
std::string digitoConta(const TRUDaCedente& c) { return PadRight(c.ContaDigito, 1, '0'); }

// Eight zeros mean that the bank sent no date. They become a null date instead of reaching the
// parser.
rtl::Date data240(const std::string& ddmmyyyy) {
  return ddmmyyyy == "00000000" ? rtl::Date{} : ParseDDMMYYYY(ddmmyyyy);
}
}  // namespace

// Returns both headers as one string joined by a line break. The trailer's arithmetic depends on
// this: it counts the pair as a single item of the remittance.
std::string TRUDaBancoCredisis::GerarRegistroHeader240(int numeroRemessa) {
  const TRUDaCedente& c = Cedente();
  const rtl::DateTime agora = DataHoraRemessa();
  const std::string banco = IntZero(Numero, 3);
  const std::string documento = fiscal::DocumentoSemMascara(c.CNPJCPF());

  // Each call gives start column, width, content and field name, and each start is the previous
  // start plus its width (53 + 5 = 58). A changed width therefore moves the fields after it, up to
  // column 240.
  TRegistroCNAB a("header de arquivo", nullptr);
  a(1, 3, banco, "Banco")(4, 4, "0000", "Lote")(8, 1, "0", "Registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 1, inscricao(c), "Tipo de inscrição")(19, 14, PadLeft(documento, 14, '0'), "CNPJ/CPF")
   (33, 20, PadLeft(c.Convenio, 20, '0'), "Convênio")(53, 5, PadLeft(c.Agencia(), 5, '0'), "Agência")
   (58, 1, " ", "Branco")(59, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")(71, 1, digitoConta(c), "Dígito da conta")
   (72, 1, " ", "Branco")(73, 30, PadRight(UpperCase(RemoveAccents(c.Nome)), 30), "Nome")
   (103, 30, PadRight("097CENTRALCREDI", 30), "Nome do banco")(133, 10, Replicate(' ', 10), "Brancos")
   (143, 1, "1", "Remessa")(144, 8, FormatDateTime(agora, "ddmmyyyy"), "Data")
   (152, 6, FormatDateTime(agora, "hhnnss"), "Hora")(158, 6, IntZero(numeroRemessa, 6), "Número da remessa")
   (164, 3, "101", "Versão do arquivo")(167, 56, Replicate(' ', 56), "Brancos")(223, 3, "CSP", "Uso reservado")
   (226, 15, Replicate(' ', 15), "Brancos");

  // The lot header repeats the assignor's data at other columns: the document takes 15 positions
  // instead of 14, so convênio, agency and account start one column later than in the file header.
  // The date comes from the same reading of the clock as above, so the two headers agree.
  TRegistroCNAB l("header de lote", nullptr);
  l(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Registro")(9, 1, "R", "Operação")(10, 2, "01", "Serviço")
   (12, 2, "  ", "Brancos")(14, 3, "060", "Versão do lote")(17, 1, " ", "Branco")(18, 1, inscricao(c), "Tipo de inscrição")
   (19, 15, PadLeft(documento, 15, '0'), "CNPJ/CPF")(34, 20, PadLeft(c.Convenio, 20, '0'), "Convênio")
   (54, 5, PadLeft(c.Agencia(), 5, '0'), "Agência")(59, 1, " ", "Branco")
   (60, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")(72, 1, digitoConta(c), "Dígito da conta")(73, 1, " ", "Branco")
   (74, 30, PadRight(c.Nome, 30), "Nome")(104, 80, Replicate(' ', 80), "Brancos")
   (184, 8, IntZero(numeroRemessa, 8), "Número da remessa")(192, 8, FormatDate(agora.date, "ddmmyyyy"), "Data")
   (200, 41, Replicate(' ', 41), "Brancos");
  return a.Texto(240) + "\r\n" + l.Texto(240);
}

// Writes one title as segments P, Q and R, which share the movement code and the title number.
// Choices that depend on the title are worked out first, and the three records are then filled
// from them.
std::string TRUDaBancoCredisis::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const std::string banco = IntZero(Numero, 3);
  // Three records per title: the first in the list is numbered 1 to 3, the second 4 to 6. The
  // numbers come from the position in ListadeBoletos, so the title must belong to that list and be
  // written in its order.
  const int base = 3 * RUDaBoleto().ListadeBoletos().IndexOf(&t);
  // "01" also covers occurrences that have no case below, so a new kind of instruction needs its
  // own case or it goes out as "01".
  std::string movimento = "01";
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: movimento = "50"; break;
    case TO::toRemessaCancelarInstrucao: movimento = "51"; break;
    case TO::toRemessaAlterarDadosEmissaoBloqueto: movimento = "31"; break;
    default: break;
  }
  static const char* const kEspecies[][2] = {{"DMI", "03"}, {"DSI", "05"}, {"NP", "12"},
                                              {"RC", "17"},  {"NE", "21"},  {"NF", "23"}};
  // The code replaces the abbreviation in the title itself: after this call a title with "DMI"
  // holds "03". A code matches no row, so writing the same title again leaves it unchanged.
  for (const auto& k : kEspecies)
    if (t.EspecieDoc == k[0]) t.EspecieDoc = k[1];
  std::string emissao;
  // The two digits fill columns 61 and 62 of segment P. A value without a case stops the title
  // here, before a record is built.
  switch (c.ResponEmissao) {
    case TRUDaResponEmissao::tbCliEmite: emissao = "22"; break;
    case TRUDaResponEmissao::tbBancoEmite: emissao = "11"; break;
    case TRUDaResponEmissao::tbBancoReemite: emissao = "41"; break;
    case TRUDaResponEmissao::tbBancoNaoReemite: emissao = "52"; break;
    default: throw ERUDaBoletoException("CrediSIS: responsável pela emissão não previsto no layout CNAB 240");
  }
  const std::string nossoNumero = PadRight(MontarCampoNossoNumero(t), 20);
  const bool juros = t.ValorMoraJuros.isPositive();
  const bool desconto = t.ValorDesconto.isPositive();
  const bool multa = t.PercentualMulta.isPositive();
  const std::string cep = Digits(s.CEP);
  // Without a protest date the pair is "3" and "00". With one, the code tells business days ("2")
  // from other days ("1"), and the term is filled in only when protest falls after the due date:
  // due on the 10th and protest on the 15th gives 5.
  std::string protesto = "3", diasProtesto = "00";
  if (!t.DataProtesto().isNull()) protesto = t.TipoDiasProtesto() == TRUDaTipoDiasIntrucao::diUteis ? "2" : "1";
  if (!t.DataProtesto().isNull() && t.DataProtesto() > t.Vencimento())
    diasProtesto = NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2);
  const std::string tipoDesconto2 = TipoDescontoToString(ad.TipoDesconto2);

  // Interest and discount are written as 13 digits of cents followed by two zeros, so 2.50 fills
  // its 15 columns as "000000000025000"; the face value uses the 15 columns for cents directly. A
  // discount with a date has code "1", one without a date "3", and none "0".
  TRegistroCNAB p("segmento P", &t);
  p(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Registro")(9, 5, IntZero(base + 1, 5), "Sequencial")
   (14, 1, "P", "Segmento")(15, 1, " ", "Branco")(16, 2, movimento, "Movimento")
   (18, 5, PadLeft(c.Agencia(), 5, '0'), "Agência")(23, 1, " ", "Branco")(24, 12, PadLeft(c.Conta(), 12, '0'), "Conta")
   (36, 1, digitoConta(c), "Dígito da conta")(37, 1, " ", "Branco")(38, 20, nossoNumero, "Nosso número")
   (58, 2, "11", "Carteira e cadastramento")(60, 1, " ", "Branco")(61, 2, emissao, "Emissão e distribuição")
   (63, 15, PadRight(t.NumeroDocumento, 15), "Número do documento")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(86, 15, cents(t.ValorDocumento(), 15), "Valor")
   (101, 5, PadLeft(c.Agencia(), 5, '0'), "Agência cobradora")(106, 1, " ", "Branco")
   (107, 2, PadRight(t.EspecieDoc, 2), "Espécie")(109, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Emissão")(118, 1, juros ? "1" : "3", "Código dos juros")
   (119, 8, juros ? DataOuZeros(t.DataMoraJuros, "ddmmyyyy") : std::string("00000000"), "Data dos juros")
   (127, 15, juros ? cents(t.ValorMoraJuros, 13) + "00" : Replicate('0', 15), "Juros")
   (142, 1, desconto ? (t.DataDesconto.isNull() ? "3" : "1") : "0", "Código do desconto")
   (143, 8, desconto ? DataOuZeros(t.DataDesconto, "ddmmyyyy") : std::string("00000000"), "Data do desconto")
   (151, 15, desconto ? cents(t.ValorDesconto, 13) + "00" : Replicate('0', 15), "Desconto")
   (166, 30, Replicate(' ', 30), "Brancos")(196, 25, PadRight(t.SeuNumero, 25), "Seu número")
   (221, 1, protesto, "Protesto")(222, 2, diasProtesto, "Dias de protesto")(224, 4, Replicate(' ', 4), "Brancos")
   (228, 2, "09", "Moeda")(230, 11, Replicate(' ', 11), "Brancos");

  // The CEP is reduced to digits and split over two fields: "01001-000" gives "01001" and "000".
  // The title number is the same 20-character text as in segment P, which keeps the two records
  // tied to one title.
  TRegistroCNAB q("segmento Q", &t);
  q(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Registro")(9, 5, IntZero(base + 2, 5), "Sequencial")
   (14, 1, "Q", "Segmento")(15, 1, " ", "Branco")(16, 2, movimento, "Movimento")
   (18, 1, s.Pessoa == TRUDaPessoa::pJuridica ? "2" : "1", "Tipo do pagador")
   (19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do pagador")
   (34, 40, PadRight(s.NomeSacado, 40), "Nome")
   (74, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (114, 15, PadRight(s.Bairro, 15), "Bairro")(129, 5, PadLeft(Copy(cep, 1, 5), 5, '0'), "CEP")
   (134, 3, PadLeft(Copy(cep, 6, 3), 3, '0'), "Sufixo do CEP")(137, 15, PadRight(s.Cidade, 15), "Cidade")
   (152, 2, PadRight(s.UF, 2), "UF")(154, 56, Replicate(' ', 56), "Brancos")(210, 3, "097", "Banco")
   (213, 20, nossoNumero, "Nosso número")(233, 8, Replicate(' ', 8), "Brancos");

  // Fields left unused are filled in different ways: the second discount's date with zeros but its
  // value with blanks, the fine's date with blanks but its value with zeros. The fine is a
  // percentage in hundredths followed by two zeros, so 2% is "000000000020000".
  TRegistroCNAB r("segmento R", &t);
  r(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Registro")(9, 5, IntZero(base + 3, 5), "Sequencial")
   (14, 1, "R", "Segmento")(15, 1, " ", "Branco")(16, 2, movimento, "Movimento")(18, 1, tipoDesconto2, "Desconto 2")
   (19, 8, tipoDesconto2 == "0" ? std::string("00000000") : DataOuZeros(ad.DataDesconto2, "ddmmyyyy"), "Data do desconto 2")
   (27, 15, ad.ValorDesconto2.isPositive() ? cents(ad.ValorDesconto2, 15) : Replicate(' ', 15), "Valor do desconto 2")
   (42, 1, "0", "Desconto 3")(43, 23, Replicate(' ', 23), "Brancos")(66, 1, multa ? "2" : "1", "Código da multa")
   (67, 8, multa ? DataOuZeros(t.DataMulta, "ddmmyyyy") : Replicate(' ', 8), "Data da multa")
   (75, 15, multa ? IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 13) + "00" : Replicate('0', 15), "Multa")
   (90, 10, Replicate(' ', 10), "Brancos")(100, 40, PadRight(t.Instrucao1, 40), "Instrução 1")
   (140, 40, PadRight(t.Instrucao2, 40), "Instrução 2")(180, 61, Replicate(' ', 61), "Brancos");
  // The three lines go back as one string, so a title adds one item to the remittance, not three.
  // The trailer multiplies by three to make up for it.
  return p.Texto(240) + "\r\n" + q.Texto(240) + "\r\n" + r.Texto(240);
}

std::string TRUDaBancoCredisis::GerarRegistroTrailler240(TStringList& remessa) {
  const std::string banco = IntZero(Numero, 3);
  const std::int64_t itens = static_cast<std::int64_t>(remessa.size());
  TRegistroCNAB l("trailer de lote", nullptr);
  // The list holds the header pair and one item per title. Two titles make 3 items: the lot has
  // its header, 6 segments and its trailer, 3 * 3 - 1 = 8 records, and the file adds its own
  // header and trailer, 3 * 3 + 1 = 10. Another segment per title would change both formulas.
  l(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "5", "Registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, IntZero(3 * itens - 1, 6), "Registros do lote")(24, 23, Replicate('0', 23), "Zeros")
   (47, 194, Replicate(' ', 194), "Brancos");
  TRegistroCNAB a("trailer de arquivo", nullptr);
  a(1, 3, banco, "Banco")(4, 4, "9999", "Lote")(8, 1, "9", "Registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, "000001", "Lotes")(24, 6, IntZero(3 * itens + 1, 6), "Registros")(30, 211, Replicate(' ', 211), "Brancos");
  return l.Texto(240) + "\r\n" + a.Texto(240);
}

void TRUDaBancoCredisis::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // The default of -1 makes an unreadable bank column differ from Numero, so the file is refused
  // before the boleto or the assignor is changed.
  if (StrToIntDef(Col(h, 1, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  b.DataArquivo = ParseDDMMYYYY(Col(h, 144, 8));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));
  const std::string nome = Trim(Col(h, 73, 30));
  const std::string documento = fiscal::DocumentoSemMascara(Col(h, 19, 14));
  std::string codigo = Col(h, 33, 9);
  // Strips the zeros that pad the code: "000012345" becomes "12345". With nothing but zeros the
  // search finds no position, and the minimum turns that into an empty string instead of an
  // out-of-range substr.
  codigo = Trim(codigo.substr(std::min(codigo.find_first_not_of('0'), codigo.size())));
  // Both documents are compared without punctuation. The check is skipped when the assignor is to
  // be read from the file, because the configured one is about to be replaced.
  if (!b.LeCedenteRetorno && fiscal::DocumentoSemMascara(c.CNPJCPF()) != documento)
    throw ERUDaBoletoException("CNPJ\\CPF do arquivo inválido");
  // The file's assignor replaces the configured one only when it is read for it.
  if (b.LeCedenteRetorno) {
    // "1" is a person; any other content, even an unreadable one, is taken as a company.
    c.TipoInscricao = StrToIntDef(Col(h, 18, 1), 0) == 1 ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    c.Nome = nome;
    c.SetCNPJCPF(documento);
    c.Convenio = codigo;
    c.SetAgencia(Trim(Col(h, 53, 5)));
    c.AgenciaDigito = Trim(Col(h, 58, 1));
    c.SetConta(Trim(Col(h, 59, 12)));
    c.ContaDigito = Trim(Col(h, 71, 1));
  }
}

void TRUDaBancoCredisis::LerSegmentoTRetorno240(std::string_view l, TRUDaTitulo& t) {
  t.SeuNumero = Col(l, 106, 25);
  t.NumeroDocumento = Col(l, 59, 15);
  t.SetCarteira(Col(l, 58, 1));
  t.SetVencimento(data240(Col(l, 74, 8)));
  t.SetValorDocumento(ValorCentavos(l, 82, 15));
  // In the remittance the 20-character number starts at column 38 and opens with 14 digits of
  // bank, check digit, agency and convênio. The title's own six digits therefore start at 38 + 14
  // = 52.
  t.SetNossoNumero(Col(l, 52, 6));
  t.ValorDespesaCobranca = ValorCentavos(l, 199, 15);
  // Must be set before the loop below, which describes each reason according to the type of
  // occurrence.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 16, 2), 0)));
  // Five reasons of two characters, at columns 214, 216, 218, 220 and 222. A blank one is passed
  // over without ending the search, and code and description are added together so that both lists
  // keep the same positions.
  for (std::size_t pos = 214; pos <= 222; pos += 2) {
    const std::string motivo = Col(l, pos, 2);
    if (Trim(motivo).empty()) continue;
    t.MotivoRejeicaoComando.push_back(motivo);
    t.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(motivo, 0))));
  }
  // Comes after the title number has been read, since that number stands in for a blank document
  // number.
  if (Trim(t.NumeroDocumento).empty()) t.NumeroDocumento = t.NossoNumero();
}

// Takes amounts and dates from segment U and ignores other segments. A date of eight zeros leaves
// the title's field as it was.
void TRUDaBancoCredisis::LerSegmentoRetorno240(const std::string& segmento, std::string_view l, TRUDaTitulo& t) {
  if (segmento == "U") {
    LerValoresSegmentoU(l, t, false, ValorCentavos);
    if (Col(l, 138, 8) != "00000000") t.DataOcorrencia = ParseDDMMYYYY(Col(l, 138, 8));
    if (Col(l, 146, 8) != "00000000") t.DataCredito = ParseDDMMYYYY(Col(l, 146, 8));
  }
}

}  // namespace boleto
