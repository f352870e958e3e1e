-- MariaDB dump 10.19
CREATE TABLE `tcli` (
  `Controle` int(11) NOT NULL,
  `Nome` varchar(60) DEFAULT NULL
);
INSERT INTO `tcli` VALUES (1,'JOSE (O DA ESQUINA); LTDA'),(2,'MARIA \\'S'),(3,"A\"B");
CREATE TABLE `t``x` (`n` int);
INSERT INTO `t``x` VALUES (1),
(2);
-- Dump completed on 2025-03-15 10:00:00
-- Vorlen manifesto
-- tabela `tcli` 3
-- tabela `t``x` 2
-- sha256 3fe45eafef8500cfd23e8c20beff3be0a48