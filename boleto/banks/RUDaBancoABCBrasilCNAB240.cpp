// ABC Brasil CNAB 240: file and batch headers, segments P, Q, R, S and Y, trailers with
// the titles by characteristic, and the return reader of segments T and U.
#include <cstdlib>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/banks/RUDaBancoABCBrasil.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
// Turns an amount into whole cents, padded with zeros to n digits: 1234.56 over 15 positions is
// 000000000123456. Ties round to the even cent, so 0.125 gives 12 and 0.135 gives 14.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// A null date comes out as zeros, so an optional date can be passed without a test.
std::string ddmmyyyy(const rtl::Date& d) { return DataOuZeros(d, "ddmmyyyy"); }
std::string brancos(std::size_t n) { return Replicate(' ', n); }
std::string nomeArquivo(const std::string& nome) { return UpperCase(RemoveAccents(PadRight(nome, 30))); }

}  // namespace

// Opens a file with two records of 240 characters, the file header and the header of the single
// batch. It has to run before the first title because it also restarts the numbering and the
// totals. Each field call gives position, width, value and label, and each position is the
// previous one plus its width: the last field of the file header starts at 172 with width 69 and
// so ends at 240.
std::string TRUDaBancoABCBrasil::GerarRegistroHeader240(int numeroRemessa) {
  ZerarContadoresRemessa();
  const TRUDaCedente& c = Cedente();
  // Read once and used in both headers, so the file date and the batch date cannot differ.
  const rtl::DateTime agora = DataHoraRemessa();
  const std::string inscricao = c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "1" : "2";
  const std::string documento = fiscal::DocumentoSemMascara(c.CNPJCPF());
  const std::string convenio = PadRight(c.Convenio, 20);
  TRegistroCNAB a("header de arquivo", nullptr);
  a(1, 8, "24600000", "Banco, lote e tipo")(9, 9, brancos(9), "Brancos")(18, 1, inscricao, "Tipo de inscrição")
   (19, 14, PadLeft(documento, 14, '0'), "CNPJ/CPF")(33, 20, convenio, "Convênio")(53, 20, convenio, "Convênio")
   (73, 30, nomeArquivo(c.Nome), "Nome")(103, 30, PadRight("BANCO ABC BRASIL", 30), "Nome do banco")
   (133, 10, brancos(10), "Brancos")(143, 1, "1", "Remessa")(144, 8, FormatDate(agora.date, "ddmmyyyy"), "Data")
   (152, 6, FormatDateTime(agora, "hhnnss"), "Hora")(158, 6, IntZero(numeroRemessa, 6), "Sequencial")
   (164, 3, "040", "Versão do layout")(167, 5, "00000", "Densidade")(172, 69, brancos(69), "Brancos");
  // The document takes 15 positions here against 14 in the file header, so the positions of the
  // two records cannot be copied from one to the other.
  TRegistroCNAB l("header de lote", nullptr);
  l(1, 3, "246", "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Tipo de registro")(9, 1, "R", "Operação")
   (10, 2, "01", "Serviço")(12, 2, "  ", "Brancos")(14, 3, "030", "Versão do lote")(17, 1, " ", "Branco")
   (18, 1, inscricao, "Tipo de inscrição")(19, 15, PadLeft(documento, 15, '0'), "CNPJ/CPF")
   (34, 20, convenio, "Convênio")(54, 20, convenio, "Convênio")(74, 30, nomeArquivo(c.Nome), "Nome")
   (104, 80, brancos(80), "Brancos")(184, 8, IntZero(numeroRemessa, 8), "Número da remessa")
   (192, 8, FormatDate(agora.date, "ddmmyyyy"), "Data de gravação")(200, 8, "00000000", "Data do crédito")
   (208, 33, brancos(33), "Brancos");
  return a.Texto(240) + "\r\n" + l.Texto(240);
}

// Joins the first two message lines, padded to 70 each, to fill the 140 positions of the message
// field in segment S. A line the title does not have becomes 70 blanks, and the size test keeps
// Mensagem from being read past its end.
std::string TRUDaBancoABCBrasil::MontarMensagemSegmentoS(const TRUDaTitulo& t) {
  auto linha = [&](std::size_t i) { return PadRight(i < t.Mensagem.size() ? t.Mensagem[i] : std::string(), 70); };
  return linha(0) + linha(1);
}

// Writes one title as segments P, Q, R and S, plus Y when it has invoices, and returns them as
// lines of one string. Wallet, protest code and write-off code are checked before a record is
// started, so a title refused for one of them takes no sequence number and adds nothing to the
// totals. The arguments do not stay untouched: the two instructions are normalised in t, and three
// settings are forced on the assignor.
std::string TRUDaBancoABCBrasil::GerarRegistroTransacao240(TRUDaTitulo& t) {
  TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();

  // One movement code goes into every segment of the title. An occurrence outside this list is
  // sent as 01.
  std::string movimento;
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: movimento = "02"; break;
    case TO::toRemessaConcederAbatimento: movimento = "04"; break;
    case TO::toRemessaCancelarAbatimento: movimento = "05"; break;
    case TO::toRemessaAlterarVencimento: movimento = "06"; break;
    case TO::toRemessaConcederDesconto: movimento = "07"; break;
    case TO::toRemessaCancelarDesconto: movimento = "08"; break;
    case TO::toRemessaProtestar: movimento = "09"; break;
    case TO::toRemessaSustarProtestoBaixarTitulo: movimento = "10"; break;
    case TO::toRemessaSustarProtestoManterCarteira: movimento = "11"; break;
    case TO::toRemessaRecusaAlegacaoSacado: movimento = "30"; break;
    default: movimento = "01"; break;
  }
  const std::string digito = CalcularDigitoVerificador(t);
  // A characteristic the bank has no wallet for is refused: the field cannot be left out.
  std::string carteira;
  switch (t.CaracTitulo) {
    case TRUDaCaracTitulo::tcSimples: carteira = "1"; break;
    case TRUDaCaracTitulo::tcVinculada: carteira = "5"; break;
    case TRUDaCaracTitulo::tcCaucionada: carteira = "3"; break;
    case TRUDaCaracTitulo::tcDescontada: carteira = "4"; break;
    default:
      throw ERUDaBoletoException("Característica do título não aceita pelo " + Nome + ": " +
                                 std::string(EnumName(t.CaracTitulo)));
  }
  // These remain on the assignor after the call, since c is a reference. Segment P does not read
  // them back: it writes its own constants at 59 to 61.
  c.TipoCarteira = TRUDaTipoCarteira::tctRegistrada;
  c.TipoDocumento = 2;
  c.ResponEmissao = TRUDaResponEmissao::tbCliEmite;

  const bool juros = t.ValorMoraJuros.isPositive();
  // A discount needs both an amount and a date; otherwise segment P gets code 0 and a zero date.
  const bool desconto = t.ValorDesconto.isPositive() && !t.DataDesconto.isNull();
  t.Instrucao1 = Trim(t.Instrucao1);
  t.Instrucao2 = Trim(t.Instrucao2);
  std::string diasProtesto = "00";
  // Without a protest date later than the due date, the title goes out with code 3 and 00 days,
  // replacing whatever code it came with. Equal dates fall here too.
  if (t.DataProtesto().isNull() || t.DataProtesto() <= t.Vencimento()) {
    t.Instrucao1 = "3";
  } else {
    // Checked only on this path, because the other one overwrites the code. An empty code passes
    // and becomes 1 below.
    if (!t.Instrucao1.empty() && t.Instrucao1 != "0" && t.Instrucao1 != "1" && t.Instrucao1 != "2" &&
        t.Instrucao1 != "3" && t.Instrucao1 != "9")
      throw ERUDaBoletoException("Código de protesto informado incorretamente!");
    if (t.Instrucao1.empty()) t.Instrucao1 = "1";
    // This branch guarantees a date after the due date, so the count is at least 1: due on 10
    // March with protest on 15 March gives 05.
    diasProtesto = NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2);
  }
  if (!t.Instrucao2.empty() && t.Instrucao2 != "1" && t.Instrucao2 != "2" && t.Instrucao2 != "3")
    throw ERUDaBoletoException("Código de Baixa/Devolução informado incorretamente!");
  // Runs after the check, so an empty code is accepted and sent as 2.
  if (t.Instrucao2.empty()) t.Instrucao2 = "2";
  // The distance is taken without its sign, so a date before the due date counts like one after
  // it. Due on 10 March with write-off on 9 April gives 030; no date gives 000.
  const std::string diasBaixa =
      t.DataBaixa.isNull() ? "000" : NumeroSemCorte(std::llabs(DaysBetween(t.Vencimento(), t.DataBaixa)), 3);
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica     ? "1"
                             : s.Pessoa == TRUDaPessoa::pJuridica ? "2"
                                                                  : "9";
  // The document is tested first: without one the guarantor counts as absent, code 0, whatever
  // kind of person is set.
  const std::string avalista = g.CNPJCPF.empty()                      ? "0"
                               : g.Pessoa == TRUDaPessoa::pFisica   ? "1"
                               : g.Pessoa == TRUDaPessoa::pJuridica ? "2"
                               : g.Pessoa == TRUDaPessoa::pOutras   ? "9"
                                                                    : " ";
  // The outer Trim drops the blank that is left over when street or number and complement are
  // empty.
  const std::string endereco = Trim(Trim(s.Logradouro) + " " + Trim(s.Numero) + Trim(s.Complemento));
  const std::string distribuicao = c.IdentDistribuicao == TRUDaIdentDistribuicao::tbBancoDistribui ? "1" : "2";
  // Segment Q cuts this value in two, so it must have eight digits: 01310-100 becomes 01310100,
  // then 01310 and 100. Padding on the left restores a lost leading zero.
  const std::string cep = PadLeft(Digits(s.CEP), 8, '0');

  // Starts a segment: raises the shared record number and writes the first 17 positions, which
  // differ between the segments of a title only in number and letter. It must be called once per
  // record, in output order, because the trailers derive their record counts from ISequencia.
  auto inicio = [&](TRegistroCNAB& r, const char* segmento) {
    ++ISequencia;
    r(1, 3, "246", "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Tipo de registro")
     (9, 5, IntZero(ISequencia, 5), "Sequencial")(14, 1, segmento, "Segmento")(15, 1, " ", "Branco")
     (16, 2, movimento, "Movimento");
  };

  TRegistroCNAB p("segmento P", &t);
  inicio(p, "P");
  // The nosso número appears twice: padded to 10 at position 47 with its digit apart at 57, and at
  // 196 as stored with the digit attached. Number 42 with digit 7 would give 0000000042 and 7 in
  // the first place and 427 in the second.
  p(18, 20, PadRight(c.Convenio, 20), "Convênio")(38, 1, "5", "Constante")(39, 3, "000", "Zeros")
   (42, 2, "00", "Zeros")(44, 3, PadLeft(c.Modalidade, 3, '0'), "Modalidade")
   (47, 10, PadLeft(t.NossoNumero(), 10, '0'), "Nosso número")(57, 1, digito, "Dígito do nosso número")
   (58, 1, carteira, "Carteira")(59, 1, "1", "Cadastramento")(60, 1, "2", "Tipo de documento")
   (61, 1, "2", "Emissão do boleto")(62, 1, distribuicao, "Distribuição")
   (63, 15, PadRight(t.SeuNumero, 15), "Seu número")(78, 8, ddmmyyyy(t.Vencimento()), "Vencimento")
   (86, 15, cents(t.ValorDocumento(), 15), "Valor do título")(101, 5, "00000", "Agência cobradora")
   (106, 1, "0", "Dígito da agência cobradora")(107, 2, "02", "Espécie")
   (109, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "S" : "N", "Aceite")
   (110, 8, ddmmyyyy(t.DataDocumento), "Data de emissão")(118, 1, juros ? "1" : "3", "Código de juros")
   (119, 8, juros ? ddmmyyyy(t.DataMoraJuros) : "00000000", "Data de juros")
   (127, 15, cents(t.ValorMoraJuros, 15), "Juros")(142, 1, desconto ? "1" : "0", "Código de desconto")
   (143, 8, desconto ? ddmmyyyy(t.DataDesconto) : "00000000", "Data do desconto")
   (151, 15, cents(t.ValorDesconto, 15), "Desconto")(166, 15, cents(t.ValorIOF, 15), "IOF")
   (181, 15, cents(t.ValorAbatimento, 15), "Abatimento")
   (196, 25, PadRight(t.NossoNumero() + digito, 25), "Uso da empresa")(221, 1, t.Instrucao1, "Código de protesto")
   (222, 2, diasProtesto, "Prazo de protesto")(224, 1, t.Instrucao2, "Código de baixa")
   (225, 3, diasBaixa, "Prazo de baixa")(228, 2, "09", "Moeda")(230, 10, Replicate('0', 10), "Contrato")
   (240, 1, " ", "Branco");

  TRegistroCNAB q("segmento Q", &t);
  inicio(q, "Q");
  q(18, 1, pessoa, "Tipo de inscrição do pagador")
   (19, 15, PadLeft(fiscal::DocumentoSemMascara(Trim(s.CNPJCPF)), 15, '0'), "CNPJ/CPF do pagador")
   (34, 40, PadRight(Trim(s.NomeSacado), 40), "Nome")(74, 40, PadRight(endereco, 40), "Endereço")
   (114, 15, PadRight(Trim(s.Bairro), 15), "Bairro")(129, 5, Copy(cep, 1, 5), "CEP")
   (134, 3, Copy(cep, 6, 3), "Sufixo do CEP")(137, 15, PadRight(Trim(s.Cidade), 15), "Cidade")
   (152, 2, PadRight(s.UF, 2), "UF")(154, 1, avalista, "Tipo de inscrição do avalista")
   (155, 15, PadLeft(fiscal::DocumentoSemMascara(Trim(g.CNPJCPF)), 15, '0'), "CNPJ/CPF do avalista")
   (170, 40, PadRight(g.NomeAvalista, 40), "Nome do avalista")(210, 3, "000", "Banco correspondente")
   (213, 28, brancos(28), "Brancos");

  // The fine from its date; a fine without a date is written without one (zeros).
  const bool multa = t.PercentualMulta.isPositive();
  TRegistroCNAB r("segmento R", &t);
  inicio(r, "R");
  // The fine goes out as a percentage with four decimals and no separator: 2.5 percent becomes
  // 25000, padded to 000000000025000. Discounts 2 and 3 are not taken from the title and are sent
  // as zeros.
  r(18, 1, "0", "Desconto 2")(19, 8, "00000000", "Data do desconto 2")(27, 15, Replicate('0', 15), "Desconto 2")
   (42, 1, "0", "Desconto 3")(43, 8, "00000000", "Data do desconto 3")(51, 15, Replicate('0', 15), "Desconto 3")
   (66, 1, multa ? "2" : "0", "Código da multa")(67, 8, multa ? ddmmyyyy(t.DataMulta) : "00000000", "Data da multa")
   (75, 15, multa ? IntZero(t.PercentualMulta.scaled(4, rtl::Rounding::HalfEven), 15) : Replicate('0', 15), "Multa")
   (90, 151, brancos(151), "Brancos");

  TRegistroCNAB m("segmento S", &t);
  // Written even when the title has no message, so a title takes at least four records.
  inicio(m, "S");
  m(18, 1, "1", "Tipo de impressão")(19, 2, "01", "Linha")(21, 140, MontarMensagemSegmentoS(t), "Mensagem")
   (161, 2, "01", "Tipo de caractere")(163, 78, brancos(78), "Brancos");

  // The join follows the order in which inicio numbered the records; moving one here alone would
  // put the sequence numbers out of order.
  std::string texto = p.Texto(240) + "\r\n" + q.Texto(240) + "\r\n" + r.Texto(240) + "\r\n" + m.Texto(240);
  const TRUDaListadeNFes& notas = t.ListaDadosNFe();
  if (!notas.Empty()) {
    const TRUDaDadosNFe& n1 = notas[0];
    // The segment has room for two invoices. With just one, the second half gets blanks for the
    // number and zeros for value, date and key, and notas[1] is not touched.
    const bool duas = notas.Count() > 1;
    TRegistroCNAB y("segmento Y", &t);
    inicio(y, "Y");
    y(18, 2, "52", "Opcional")(20, 15, PadRight(n1.NumNFe, 15), "Nota fiscal 1")
     (35, 15, cents(n1.ValorNFe, 15), "Valor da nota 1")(50, 8, ddmmyyyy(n1.EmissaoNFe), "Emissão da nota 1")
     (58, 44, PadRight(n1.ChaveNFe, 44), "Chave da nota 1")
     (102, 15, duas ? PadRight(notas[1].NumNFe, 15) : brancos(15), "Nota fiscal 2")
     (117, 15, duas ? cents(notas[1].ValorNFe, 15) : Replicate('0', 15), "Valor da nota 2")
     (132, 8, duas ? ddmmyyyy(notas[1].EmissaoNFe) : "00000000", "Emissão da nota 2")
     (140, 44, duas ? PadRight(notas[1].ChaveNFe, 44) : Replicate('0', 44), "Chave da nota 2")
     (184, 57, brancos(57), "Brancos");
    texto += "\r\n" + y.Texto(240);
  }

  // Comes last so that only a title whose records were built is counted. The default stands for
  // tcDescontada alone, since the earlier switch refused the other characteristics.
  switch (t.CaracTitulo) {
    case TRUDaCaracTitulo::tcSimples: ++fpQtdCobrancaSimples; fpTotalCobrancaSimples += t.ValorDocumento(); break;
    case TRUDaCaracTitulo::tcVinculada: ++fpQtdCobrancaVinculada; fpTotalCobrancaVinculada += t.ValorDocumento(); break;
    case TRUDaCaracTitulo::tcCaucionada:
      ++fpQtdCobrancaCaucionada;
      fpTotalCobrancaCaucionada += t.ValorDocumento();
      break;
    default: ++fpQtdCobrancaDescontada; fpTotalCobrancaDescontada += t.ValorDocumento(); break;
  }
  return texto;
}

// Closes the batch and the file from the counters left by the titles, so it must follow the last
// title and come before the next header, which clears them. Two titles, one of them with an
// invoice, make 4 + 5 = 9 segments; the batch then declares 11 records and the file 13.
std::string TRUDaBancoABCBrasil::GerarRegistroTrailler240(TStringList&) {
  TRegistroCNAB l("trailer de lote", nullptr);
  // The 2 added to the segments stands for the batch header and this trailer.
  l(1, 8, "24600015", "Banco, lote e tipo")(9, 9, brancos(9), "Brancos")
   (18, 6, IntZero(ISequencia + 2, 6), "Registros do lote")(24, 6, IntZero(fpQtdCobrancaSimples, 6), "Simples")
   (30, 17, cents(fpTotalCobrancaSimples, 17), "Valor simples")(47, 6, IntZero(fpQtdCobrancaVinculada, 6), "Vinculada")
   (53, 17, cents(fpTotalCobrancaVinculada, 17), "Valor vinculada")
   (70, 6, IntZero(fpQtdCobrancaCaucionada, 6), "Caucionada")
   (76, 17, cents(fpTotalCobrancaCaucionada, 17), "Valor caucionada")
   (93, 6, IntZero(fpQtdCobrancaDescontada, 6), "Descontada")
   (99, 17, cents(fpTotalCobrancaDescontada, 17), "Valor descontada")(116, 125, brancos(125), "Brancos");
  TRegistroCNAB a("trailer de arquivo", nullptr);
  // The 4 stands for both headers and both trailers. The batch count is fixed at 000001 because
  // the records of a file all go into batch 0001.
  a(1, 3, "246", "Banco")(4, 4, "9999", "Lote")(8, 1, "9", "Tipo de registro")(9, 9, brancos(9), "Brancos")
   (18, 6, "000001", "Lotes")(24, 6, IntZero(ISequencia + 4, 6), "Registros do arquivo")(30, 6, "000000", "Zeros")
   (36, 205, brancos(205), "Brancos");
  return l.Texto(240) + "\r\n" + a.Texto(240);
}

// --- return ----------------------------------------------------------------------------

void TRUDaBancoABCBrasil::LerOcorrenciaSegmentoT(TRUDaTitulo& t, std::string_view linha, int codigo) {
  // The type is settled first because it decides how the reasons are read and which list describes
  // them. The two reason lists are then emptied, so reading another line into the same title does
  // not add to old reasons.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(codigo);
  t.MotivoRejeicaoComando.clear();
  t.DescricaoMotivoRejeicaoComando.clear();
  // For this type the eight characters at 214 are kept whole, as both code and text, instead of
  // being split into pairs. In CNAB 240 occurrences 37 and 53 both lead here.
  if (t.OcorrenciaOriginal.Tipo == TO::toRetornoTituloDDARecusadoCIP) {
    t.MotivoRejeicaoComando.push_back(Col(linha, 214, 8));
    t.DescricaoMotivoRejeicaoComando.push_back(Col(linha, 214, 8));
    return;
  }
  for (std::size_t k = 0; k < 5; ++k) {
    // Five slots of two characters, at 214, 216, 218, 220 and 222.
    const std::string m = Col(linha, 214 + 2 * k, 2);
    // An unused slot is skipped rather than ending the loop, so a reason after a gap is still
    // read: slots 08, 00 and 10 give two entries.
    if (m == "00" || Trim(m).empty()) continue;
    t.MotivoRejeicaoComando.push_back(m);
    // Added even when the text is empty, which keeps codes and texts aligned by index.
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, m));
  }
}

void TRUDaBancoABCBrasil::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  // The file header is the first line, so retorno must hold at least one.
  const std::string_view h = retorno[0];
  TRUDaBoleto& b = RUDaBoleto();
  // This check and the next run before a field of the assignor or of the component is set, so a
  // file refused by them leaves both as they were.
  if (Col(h, 1, 3) != "246")
    throw ERUDaBoletoException(b.NomeArqRetorno + " não é um arquivo de retorno do banco\r\nBanco ABC Brasil");
  const std::string documento = Right(fiscal::DocumentoSemMascara(Col(h, 19, 14)), 14);
  TRUDaCedente& c = Cedente();
  if (!b.LeCedenteRetorno && documento != fiscal::DocumentoSemMascara(c.CNPJCPF()))
    throw ERUDaBoletoException("CNPJ\\CPF do arquivo inválido");
  // The file's assignor replaces the configured one only when asked to.
  if (b.LeCedenteRetorno) {
    c.Nome = Trim(Col(h, 73, 30));
    c.CodigoCedente = Trim(Col(h, 33, 20));
    c.TipoInscricao = Col(h, 18, 1) == "1" ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    // A CPF has 11 digits and sits at the right of the 14-position field, so Right strips the
    // zeros in front. TipoInscricao must already hold the value from the file, as the line above
    // ensures.
    c.SetCNPJCPF(c.TipoInscricao == TRUDaPessoaCedente::pFisica ? Right(documento, 11) : documento);
  }
  b.DataArquivo = ParseDDMMYYYY(Col(h, 144, 8));
  // A field that is not a number gives 0 rather than an exception.
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Trim(Col(h, 158, 6)), 0));
}

void TRUDaBancoABCBrasil::LerSegmentoTRetorno240(std::string_view l, TRUDaTitulo& t) {
  // Takes the 10 positions from 47, where segment P writes the number, and leaves the digit at 57
  // out.
  t.SetNossoNumero(Col(l, 47, static_cast<std::size_t>(TamanhoMaximoNossoNum)));
  t.SeuNumero = Col(l, 59, 15);
  t.NumeroDocumento = t.SeuNumero;
  t.SetCarteira(Col(l, 58, 1));
  t.SetValorDocumento(ValorCentavos(l, 82, 15));
  t.ValorDespesaCobranca = ValorCentavos(l, 199, 15);
  t.SetVencimento(ParseDDMMYYYY(Col(l, 74, 8)));
  // A mark other than 1 is read as a company.
  t.Sacado().Pessoa = Col(l, 133, 1) == "1" ? TRUDaPessoa::pFisica : TRUDaPessoa::pJuridica;
  t.Sacado().CNPJCPF = Trim(Col(l, 134, 15));
  t.Sacado().NomeSacado = Trim(Col(l, 149, 40));
  // A code that is not a number becomes 0, which no table lists, so the title gets
  // toRetornoOutrasOcorrencias.
  LerOcorrenciaSegmentoT(t, l, static_cast<int>(StrToIntDef(Col(l, 16, 2), 0)));
}

void TRUDaBancoABCBrasil::LerSegmentoRetorno240(const std::string& segmento, std::string_view l, TRUDaTitulo& t) {
  // Other segments pass through without effect or error; segment T has its own method.
  if (segmento == "U") {
    // Comes first because the next line copies ValorPago, which must be in place by then.
    LerValoresSegmentoU(l, t, true, ValorCentavos);
    t.ValorRecebido = t.ValorPago;  // the amount at 93 is not read: the received one is the paid one
    t.DataOcorrencia = ParseDDMMYYYY(Col(l, 138, 8));
    t.DataCredito = ParseDDMMYYYY(Col(l, 146, 8));
  }
}

}  // namespace boleto
