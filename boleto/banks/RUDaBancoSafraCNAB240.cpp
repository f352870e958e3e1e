// Banco Safra's CNAB 240 records: its own headers, segments P, Q and R, trailers with
// the counts and sums per collection kind, and its return reader.
#include <cstdlib>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/banks/RUDaBancoSafra.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;

std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// These codes belong to the 240-column layout only. Code 10 grants a discount here but means "do
// not protest" in the table for titles paid through Bradesco, so the two tables cannot be merged.
constexpr tabela::CodigoTipo kRemessa240[] = {
    {2, TO::toRemessaBaixar},
    {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaAlterarControleParticipante},
    {8, TO::toRemessaAlterarNumeroControle},
    {9, TO::toRemessaProtestar},
    {10, TO::toRemessaConcederDesconto},
    {11, TO::toRemessaCancelarDesconto},
    {18, TO::toRemessaCancelarInstrucaoProtesto},
    {31, TO::toRemessaAlterarOutrosDados},
    {98, TO::toRemessaNaoProtestar},
};

// Accepts either an abbreviation, with surrounding spaces ignored, or a code from the second
// column, which is returned unchanged: both " DM " and "02" give "02". The match is
// case-sensitive, and anything outside the table stops the title.
std::string especie240(const std::string& especie) {
  static const char* const kSiglas[][2] = {{"DM", "02"}, {"DS", "04"}, {"NP", "12"}, {"NR", "13"},
                                            {"RC", "17"}, {"AP", "20"}, {"CH", "97"}, {"ND", "98"}};
  const std::string e = Trim(especie);
  for (const auto& s : kSiglas) {
    if (e == s[0]) return s[1];
  }
  for (const auto& s : kSiglas) {
    if (especie == s[1]) return especie;
  }
  throw ERUDaBoletoException("Espécie de documento informada incorretamente!");
}

std::string tipoPessoa(TRUDaPessoa p) {
  switch (p) {
    case TRUDaPessoa::pFisica: return "1";
    case TRUDaPessoa::pJuridica: return "2";
    case TRUDaPessoa::pOutras: return "9";
    default: return "0";  // no kind given
  }
}

// Index of the kind of collection in the trailer's counts, and its code.
int indiceCobranca(TRUDaCaracTitulo c, std::string& codigo) {
  // The index is a position in the totals, not the bank's code: a linked title has code "5" but is
  // counted in slot 1. GerarRegistroTrailler240 prints slots 0 to 3 as simple, linked, pledged and
  // discounted, so a change of order here must be made there too.
  switch (c) {
    case TRUDaCaracTitulo::tcVinculada: codigo = "5"; return 1;
    case TRUDaCaracTitulo::tcCaucionada: codigo = "3"; return 2;
    case TRUDaCaracTitulo::tcDescontada: codigo = "4"; return 3;
    default: codigo = "1"; return 0;  // simples, and the kinds the bank does not name
  }
}

// Fills the 80 message columns of segment R as two halves of 40. Only the first two lines of
// Mensagem are used, and a missing one is replaced by blanks.
std::string mensagemSegmentoR(const TRUDaTitulo& t) {
  if (t.Mensagem.empty()) return Replicate(' ', 80);
  return PadRight(t.Mensagem[0], 40) + (t.Mensagem.size() > 1 ? PadRight(t.Mensagem[1], 40) : Replicate(' ', 40));
}

// Eight zeros stand for a date that was not given. They must be caught before parsing, as they
// name no calendar day.
rtl::Date data240(const std::string& ddmmyyyy) {
  return ddmmyyyy == "00000000" ? rtl::Date{} : ParseDDMMYYYY(ddmmyyyy);
}
}  // namespace

std::string TRUDaBancoSafra::GerarRegistroHeader240(int numeroRemessa) {
  // Sequence and totals build up over the title calls that follow, so the reset belongs here,
  // ahead of the first title.
  ZerarContadoresRemessa();
  fNumeroRemessa = numeroRemessa;
  const TRUDaCedente& c = Cedente();
  // Taken once, so that the file header and the batch header carry the same date even when the
  // call runs across midnight.
  const rtl::DateTime agora = DataHoraRemessa();
  const std::string banco = IntZero(Numero, 3);
  const std::string inscricao = c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "1" : "2";
  const std::string documento = fiscal::DocumentoSemMascara(c.CNPJCPF());

  TRegistroCNAB a("header de arquivo", nullptr);
  a(1, 3, banco, "Banco")(4, 4, "0000", "Lote")(8, 1, "0", "Registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 1, inscricao, "Tipo de inscrição")(19, 14, PadLeft(documento, 14, '0'), "CNPJ/CPF")
   (33, 20, PadLeft(c.CodigoCedente, 20, '0'), "Código do cedente")(53, 5, AgenciaDireita5(), "Agência")
   (58, 1, PadLeft(c.AgenciaDigito, 1), "Dígito da agência")(59, 12, PadLeft(c.Conta(), 12, '0'), "Conta")
   (71, 1, PadLeft(c.ContaDigito, 1), "Dígito da conta")(72, 1, " ", "Branco")(73, 30, PadRight(c.Nome, 30), "Nome")
   (103, 30, PadRight("BANCO SAFRA S/A", 30), "Nome do banco")(133, 10, Replicate(' ', 10), "Brancos")
   (143, 1, "1", "Remessa")(144, 8, FormatDateTime(agora, "ddmmyyyy"), "Data")
   (152, 6, FormatDateTime(agora, "hhnnss"), "Hora")(158, 6, IntZero(numeroRemessa, 6), "Número da remessa")
   (164, 3, IntZero(LayoutVersaoArquivo, 3), "Versão do arquivo")(167, 5, "01600", "Densidade")
   (172, 69, Replicate(' ', 69), "Brancos");

  // The document takes 15 columns here against 14 in the file header, which shifts the fields from
  // the assignor's code to the name one column to the right. The positions cannot be copied from
  // one header to the other.
  TRegistroCNAB l("header de lote", nullptr);
  l(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Registro")(9, 1, "R", "Operação")(10, 2, "01", "Serviço")
   (12, 2, "  ", "Brancos")(14, 3, IntZero(LayoutVersaoLote, 3), "Versão do lote")(17, 1, " ", "Branco")
   (18, 1, inscricao, "Tipo de inscrição")(19, 15, PadLeft(documento, 15, '0'), "CNPJ/CPF")
   (34, 20, PadLeft(c.CodigoCedente, 20, '0'), "Código do cedente")(54, 5, AgenciaDireita5(), "Agência")
   (59, 1, PadLeft(c.AgenciaDigito, 1), "Dígito da agência")(60, 12, PadLeft(c.Conta(), 12, '0'), "Conta")
   (72, 1, PadLeft(c.ContaDigito, 1), "Dígito da conta")(73, 1, " ", "Branco")(74, 30, PadRight(c.Nome, 30), "Nome")
   (104, 80, Replicate(' ', 80), "Brancos")(184, 8, IntZero(numeroRemessa, 8), "Número da remessa")
   (192, 8, FormatDate(agora.date, "ddmmyyyy"), "Data")
   (200, 8, DataOuZeros(RUDaBoleto().DataCreditoLanc, "ddmmyyyy"), "Data do crédito")
   (208, 33, Replicate(' ', 33), "Brancos");
  // Both headers are returned as one string of two lines. Neither takes a number from fSequencia,
  // which is why the trailer adds them to its counts.
  return MaiusculasAcentuadasDoRegistro(a.Texto(240) + "\r\n" + l.Texto(240));
}

std::string TRUDaBancoSafra::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const std::string banco = IntZero(Numero, 3);
  std::string ocorrencia = "01";
  // A type without a row in kRemessa240 keeps "01". That value also decides below whether segments
  // Q and R are written.
  tabela::Codigo(kRemessa240, t.OcorrenciaOriginal.Tipo, ocorrencia);
  const std::string pessoa = tipoPessoa(s.Pessoa);
  // The guarantor's person type is sent only along with a document; without one it is "0".
  const std::string avalista = s.SacadoAvalista().CNPJCPF.empty() ? "0" : tipoPessoa(s.SacadoAvalista().Pessoa);
  const std::string endereco = PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40);
  const std::string especie = especie240(t.EspecieDoc);
  std::string cobranca;
  const int k = indiceCobranca(c.CaracTitulo, cobranca);
  const std::string carteira = c.TipoCarteira == TRUDaTipoCarteira::tctRegistrada ? "1" : "2";
  const std::string documento = c.TipoDocumento == 2 ? "2" : "1";

  // Without positive interest the record carries code "3" and a zero date. With it, the title's
  // own code is used, or "1" if that is empty.
  std::string codigoJuros = "3", dataJuros = "00000000", valorJuros;
  if (t.ValorMoraJuros.isPositive()) {
    codigoJuros = t.CodigoMora().empty() ? std::string("1") : t.CodigoMora();
    dataJuros = DataOuZeros(t.DataMoraJuros, "ddmmyyyy");
  }
  // Code "2" takes its 15 digits from ValorMoraJurosEmCampo; the other codes send the title's
  // interest as cents.
  valorJuros = codigoJuros == "2" ? ValorMoraJurosEmCampo(15, t) : cents(t.ValorMoraJuros, 15);
  std::string codigoDesconto;
  switch (t.TipoDesconto) {
    case TRUDaTipoDesconto::tdValorFixoAteDataInformada: codigoDesconto = "1"; break;
    case TRUDaTipoDesconto::tdPercentualAteDataInformada: codigoDesconto = "2"; break;
    default: codigoDesconto = "0"; break;  // none, and the kinds the bank does not name
  }
  // The date accompanies a positive discount only; otherwise the field is filled with zeros.
  const std::string dataDesconto =
      t.ValorDesconto.isPositive() ? DataOuZeros(t.DataDesconto, "ddmmyyyy") : std::string("00000000");
  std::string diasProtesto = "00";
  // This block changes the title itself, and the new Instrucao1 remains after the call. With a
  // protest date and a positive number of days, an instruction among 1, 2, 4, 5, 8 and 9 is kept,
  // and any other becomes "2" for working days or "1" otherwise. Five calendar days with an empty
  // instruction thus give "1" and 5 days.
  if (!t.DataProtesto().isNull() && t.DiasDeProtesto() > 0) {
    const std::string i1 = t.Instrucao1;
    if (i1 != "1" && i1 != "2" && i1 != "4" && i1 != "5" && i1 != "8" && i1 != "9")
      t.Instrucao1 = t.TipoDiasProtesto() == TRUDaTipoDiasIntrucao::diUteis ? "2" : "1";
    diasProtesto = NumeroSemCorte(t.DiasDeProtesto(), 2);
  } else {
    // Without a protest to request, whatever instruction the title had is replaced by "3" and the
    // days stay "00".
    t.Instrucao1 = "3";
  }
  // The days are counted between due date and write-off date without their sign, so a write-off 30
  // days after the due date gives 30.
  const std::string diasBaixa =
      t.DataBaixa.isNull() ? std::string("000") : NumeroSemCorte(std::abs(DaysBetween(t.Vencimento(), t.DataBaixa)), 3);
  // The title number stands in when the title has no document number, so the field is not sent
  // blank.
  const std::string numeroDocumento = PadRight(t.NumeroDocumento.empty() ? t.NossoNumero() : t.NumeroDocumento, 15);

  // Counted only once every field of the title was accepted.
  ++fQuantidadeCobranca[k];
  fValorCobranca[k] += t.ValorDocumento();

  // A record takes its number from ++fSequencia while it is being built, so the segments have to
  // be created in the order in which they are sent. A first title that is a registration uses 1, 2
  // and 3, and the next one starts at 4.
  TRegistroCNAB p("segmento P", &t);
  p(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Registro")(9, 5, IntZero(++fSequencia, 5), "Sequencial")
   (14, 1, "P", "Segmento")(15, 1, " ", "Branco")(16, 2, ocorrencia, "Movimento")(18, 5, AgenciaDireita5(), "Agência")
   (23, 1, PadLeft(c.AgenciaDigito, 1), "Dígito da agência")(24, 12, PadLeft(c.Conta(), 12, '0'), "Conta")
   (36, 1, PadLeft(c.ContaDigito, 1), "Dígito da conta")(37, 1, " ", "Branco")
   (38, 20, PadRight(t.NossoNumero(), 20), "Nosso número")(58, 1, PadLeft(t.Carteira(), 1), "Carteira")
   (59, 1, carteira, "Cadastramento")(60, 1, documento, "Documento")(61, 1, cobranca, "Cobrança")
   (62, 1, "2", "Distribuição")(63, 15, numeroDocumento, "Número do documento")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(86, 15, cents(t.ValorDocumento(), 15), "Valor")
   (101, 5, AgenciaDireita5(), "Agência cobradora")(106, 1, " ", "Branco")(107, 2, especie, "Espécie")
   (109, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Emissão")(118, 1, PadLeft(codigoJuros, 1), "Código dos juros")
   (119, 8, dataJuros, "Data dos juros")(127, 15, valorJuros, "Juros")(142, 1, codigoDesconto, "Código do desconto")
   (143, 8, dataDesconto, "Data do desconto")(151, 15, cents(t.ValorDesconto, 15), "Desconto")
   (166, 15, cents(t.ValorIOF, 15), "IOF")(181, 15, cents(t.ValorAbatimento, 15), "Abatimento")
   (196, 25, PadRight(t.SeuNumero, 25), "Seu número")(221, 1, PadLeft(t.Instrucao1, 1), "Protesto")
   (222, 2, diasProtesto, "Dias de protesto")(224, 1, PadLeft(Trim(t.Instrucao2), 1), "Baixa")
   (225, 3, diasBaixa, "Dias para baixa")(228, 2, "09", "Moeda")(230, 10, "0000000000", "Contrato")
   (240, 1, " ", "Branco");
  std::string texto = p.Texto(240);
  // Only a registration describes the payer, fine and messages. Other movements end here with
  // segment P alone and use a single sequence number.
  if (ocorrencia != "01") return texto;

  // Zeros are added on the left before the split, which restores a leading zero that was lost:
  // "1310100" becomes "01310100" and is sent as "01310" and "100".
  const std::string cep = PadLeft(Digits(s.CEP), 8, '0');
  TRegistroCNAB q("segmento Q", &t);
  q(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Registro")(9, 5, IntZero(++fSequencia, 5), "Sequencial")
   (14, 1, "Q", "Segmento")(15, 1, " ", "Branco")(16, 2, ocorrencia, "Movimento")(18, 1, pessoa, "Tipo do pagador")
   (19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do pagador")
   (34, 40, PadRight(Trim(s.NomeSacado), 40), "Nome")(74, 40, endereco, "Endereço")
   (114, 15, PadRight(Trim(s.Bairro), 15), "Bairro")(129, 5, Copy(cep, 1, 5), "CEP")(134, 3, Copy(cep, 6, 3), "Sufixo do CEP")
   (137, 15, PadRight(Trim(s.Cidade), 15), "Cidade")(152, 2, PadRight(s.UF, 2), "UF")(154, 1, avalista, "Tipo do avalista")
   (155, 15, PadLeft(s.SacadoAvalista().CNPJCPF, 15, '0'), "CNPJ/CPF do avalista")
   (170, 40, PadRight(s.SacadoAvalista().NomeAvalista, 40), "Avalista")(210, 3, banco, "Banco")
   (213, 20, PadRight(t.NossoNumero(), 20), "Nosso número")(233, 8, Replicate(' ', 8), "Brancos");

  // PercentualMulta holds the amount in both cases, and MultaValorFixo only chooses between code
  // "1" and code "2". A value of 2.5 is sent as 250, zero-filled to 15 digits. If it is not
  // positive, code, date and value all go out as zeros.
  const bool multa = t.PercentualMulta.isPositive();
  TRegistroCNAB r("segmento R", &t);
  r(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Registro")(9, 5, IntZero(++fSequencia, 5), "Sequencial")
   (14, 1, "R", "Segmento")(15, 1, " ", "Branco")(16, 2, ocorrencia, "Movimento")(18, 1, "0", "Desconto 2")
   (19, 8, "00000000", "Data do desconto 2")(27, 15, Replicate('0', 15), "Desconto 2")(42, 1, "0", "Desconto 3")
   (43, 8, "00000000", "Data do desconto 3")(51, 15, Replicate('0', 15), "Desconto 3")
   (66, 1, multa ? (t.MultaValorFixo ? "1" : "2") : "0", "Código da multa")
   (67, 8, multa ? DataOuZeros(t.DataMulta, "ddmmyyyy") : std::string("00000000"), "Data da multa")
   (75, 15, multa ? IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15), "Multa")
   (90, 10, Replicate(' ', 10), "Brancos")(100, 80, mensagemSegmentoR(t), "Mensagem")
   (180, 61, Replicate(' ', 61), "Brancos");
  return texto + "\r\n" + q.Texto(240) + "\r\n" + r.Texto(240);
}

// fSequencia counts only the segments. The batch adds its own header and trailer, and the file
// adds two more. Two registrations make 6 segments, so the batch reports 8 records and the file
// 10.
std::string TRUDaBancoSafra::GerarRegistroTrailler240(TStringList&) {
  const std::string banco = IntZero(Numero, 3);
  TRegistroCNAB l("trailer de lote", nullptr);
  l(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "5", "Registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, IntZero(fSequencia + 2, 6), "Registros do lote")
   (24, 6, IntZero(fQuantidadeCobranca[0], 6), "Títulos simples")(30, 17, cents(fValorCobranca[0], 17), "Valor simples")
   (47, 6, IntZero(fQuantidadeCobranca[1], 6), "Títulos vinculados")(53, 17, cents(fValorCobranca[1], 17), "Valor vinculado")
   (70, 6, IntZero(fQuantidadeCobranca[2], 6), "Títulos caucionados")
   (76, 17, cents(fValorCobranca[2], 17), "Valor caucionado")
   (93, 6, IntZero(fQuantidadeCobranca[3], 6), "Títulos descontados")
   (99, 17, cents(fValorCobranca[3], 17), "Valor descontado")(116, 125, Replicate(' ', 125), "Brancos");
  TRegistroCNAB a("trailer de arquivo", nullptr);
  // One batch per file is assumed throughout: the segments carry "0001" and the number of batches
  // here is a constant.
  a(1, 3, banco, "Banco")(4, 4, "9999", "Lote")(8, 1, "9", "Registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, "000001", "Lotes")(24, 6, IntZero(fSequencia + 4, 6), "Registros")(30, 6, "000000", "Contas")
   (36, 205, Replicate(' ', 205), "Brancos");
  return l.Texto(240) + "\r\n" + a.Texto(240);
}

void TRUDaBancoSafra::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // A first field that is not a number becomes -1, which cannot equal the bank's number, so such a
  // file is refused as well.
  if (StrToIntDef(Col(h, 1, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  b.DataArquivo = ParseDDMMYYYY(Col(h, 144, 8));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));
  const std::string nome = Trim(Col(h, 73, 30));
  const std::string documento = fiscal::DocumentoSemMascara(Col(h, 19, 14));
  std::string codigo = Col(h, 33, 9);
  // Drops the leading zeros, so "000012345" becomes "12345". If the field is all zeros,
  // find_first_not_of returns npos; the min turns that into the string's length, and substr then
  // gives an empty text instead of throwing.
  codigo = Trim(codigo.substr(std::min(codigo.find_first_not_of('0'), codigo.size())));
  // Agency and account are passed empty, so the document is the only value from the file handed to
  // this check. It runs before the assignor is changed.
  ValidarDadosRetorno("", "", documento);
  if (b.LeCedenteRetorno) {
    c.TipoInscricao = Col(h, 18, 1) == "1" ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    c.Nome = nome;
    c.SetCNPJCPF(documento);
    c.Convenio = codigo;
    c.SetAgencia(Trim(Col(h, 53, 5)));
    c.AgenciaDigito = Trim(Col(h, 58, 1));
    c.SetConta(Trim(Col(h, 59, 12)));
    c.ContaDigito = Trim(Col(h, 71, 1));
  }
}

void TRUDaBancoSafra::LerSegmentoTRetorno240(std::string_view l, TRUDaTitulo& t) {
  t.SeuNumero = Col(l, 106, 25);
  t.NumeroDocumento = Col(l, 59, 15);
  t.SetCarteira(Col(l, 58, 1));
  t.SetVencimento(data240(Col(l, 74, 8)));
  t.SetValorDocumento(ValorCentavos(l, 82, 15));
  // Segment P writes the number left-aligned in a 20-column field, so only its first
  // TamanhoMaximoNossoNum columns are read back.
  t.SetNossoNumero(Col(l, 38, static_cast<std::size_t>(TamanhoMaximoNossoNum)));
  t.ValorDespesaCobranca = ValorCentavos(l, 199, 15);
  // Set ahead of the loop because the description of a reason is requested with this type.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 16, 2), 0)));
  // Up to five reasons of two characters lie side by side in columns 214 to 223. Blank pairs are
  // skipped without ending the loop, so a later reason is still found. Code and description are
  // added together and keep matching indexes.
  for (std::size_t pos = 214; pos <= 222; pos += 2) {
    const std::string motivo = Col(l, pos, 2);
    if (Trim(motivo).empty()) continue;
    t.MotivoRejeicaoComando.push_back(motivo);
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(
        t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(Trim(motivo), 0))));
  }
}

void TRUDaBancoSafra::LerSegmentoRetorno240(const std::string& segmento, std::string_view l, TRUDaTitulo& t) {
  // Segment U completes the same title with amounts and dates, after segment T has supplied its
  // number and occurrence. Other segment letters leave the title unchanged.
  if (segmento == "U") {
    LerValoresSegmentoU(l, t, true, ValorCentavos);
    t.DataOcorrencia = data240(Col(l, 138, 8));
    t.DataCredito = data240(Col(l, 146, 8));
  }
}

}  // namespace boleto
